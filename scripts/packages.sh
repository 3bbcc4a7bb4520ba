# Installs the Debian packages Kavro needs that are not there yet (sourced by the other scripts).
kavro_packages=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev libpugixml-dev libgtest-dev
                libbenchmark-dev libxlsxwriter-dev fonts-dejavu-core xvfb xauth unzip time
                librsvg2-bin dpkg-dev file desktop-file-utils appstream shared-mime-info xdg-utils
                libfile-mimeinfo-perl lintian debootstrap)

ensure_packages() {
    local missing=()
    for p in "${kavro_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
