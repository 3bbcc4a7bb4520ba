/*
 * Builds a modal dialog with two operator-and-value rows and an And/Or choice, then turns the
 * accepted rows into one custom column filter.
 */
#include "ui/grid/custom_filter_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/grid/filter_builder.h"

namespace kavro {

std::optional<ColumnFilter> askCustomFilter(QWidget* parent, const QString& field)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Custom Filter"));
    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Show rows where:")), 0, 0, 1, 2);
    layout->addWidget(new QLabel(field), 1, 0, 1, 2);
    QComboBox* ops[2];
    QLineEdit* values[2];
    for (int i = 0; i < 2; ++i) {
        ops[i] = new QComboBox(&dialog);
        if (i == 1) ops[i]->addItem(QString());  // the second condition is optional
        // Each operator item keeps its Op as int data, which is read back when the filter is
        // built.
        for (const auto& [op, text] : FilterBuilder::operators()) ops[i]->addItem(text, static_cast<int>(op));
        values[i] = new QLineEdit(&dialog);
        // Condition i goes to grid row 2 + 2i, so rows 2 and 4, leaving row 3 for the And/Or
        // choice between them.
        layout->addWidget(ops[i], 2 + 2 * i, 0);
        layout->addWidget(values[i], 2 + 2 * i, 1);
    }
    auto* andJoin = new QRadioButton(QStringLiteral("And"), &dialog);
    auto* orJoin = new QRadioButton(QStringLiteral("Or"), &dialog);
    andJoin->setChecked(true);
    auto* join = new QHBoxLayout;
    join->addWidget(andJoin);
    join->addWidget(orJoin);
    layout->addLayout(join, 3, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons, 6, 0, 1, 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The widgets are children of the stack dialog, so every value is read here, before the
    // function returns.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    ColumnFilter filter = ColumnFilter::custom({}, orJoin->isChecked());
    for (int i = 0; i < 2; ++i) {
        // The second combo's blank first item has no data, so a condition left on it is skipped.
        if (ops[i]->currentData().isNull()) continue;
        filter.conditions.push_back({static_cast<FilterCondition::Op>(ops[i]->currentData().toInt()), values[i]->text().toStdString()});
    }
    if (filter.conditions.empty()) return std::nullopt;
    return filter;
}

}  // namespace kavro
