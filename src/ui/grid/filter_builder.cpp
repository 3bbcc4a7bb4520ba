/*
 * Builds the filter builder as nested widgets that mirror a FilterNode tree, and reads the tree
 * back from them. The constructor gives the dialog a root GroupBox, and each GroupBox creates a
 * ConditionRow or a child GroupBox for every child node. filter() walks those boxes again, so the
 * result is whatever the widgets show at that moment, after any additions and removals.
 * operators() is the single table of operators and their words: it fills each operator combo and,
 * through operatorText, gives describeFilter the words for the filter bar's text.
 */
#include "ui/grid/filter_builder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro {

// A function-local static, built on the first call and returned unchanged afterwards; its order is
// the order of the operator combo.
const std::vector<std::pair<FilterCondition::Op, QString>>& FilterBuilder::operators()
{
    using Op = FilterCondition::Op;
    static const std::vector<std::pair<Op, QString>> list = {
        {Op::Equals, "equals"},
        {Op::NotEquals, "does not equal"},
        {Op::Less, "is less than"},
        {Op::LessOrEqual, "is less than or equal to"},
        {Op::Greater, "is greater than"},
        {Op::GreaterOrEqual, "is greater than or equal to"},
        {Op::Like, "is like"},
        {Op::NotLike, "is not like"},
        {Op::Blank, "is blank"},
        {Op::NonBlank, "is not blank"},
    };
    return list;
}

namespace {

QString operatorText(FilterCondition::Op op)
{
    // Linear search over the table; an operator not listed gives an empty string.
    for (const auto& [o, text] : FilterBuilder::operators())
        if (o == op) return text;
    return {};
}

bool takesValue(FilterCondition::Op op)
{
    // Blank and NonBlank test the cell alone, so describeFilter shows no value for them.
    return op != FilterCondition::Op::Blank && op != FilterCondition::Op::NonBlank;
}

// A "✕" button that removes `owner` (a condition or a group) from the builder.
QPushButton* removeButton(QWidget* owner, const QString& toolTip)
{
    auto* remove = new QPushButton(QStringLiteral("✕"), owner);
    remove->setFixedWidth(28);
    remove->setToolTip(toolTip);
    // deleteLater defers the deletion to the event loop, because the click is still being
    // delivered from a child of `owner`.
    QObject::connect(remove, &QPushButton::clicked, owner, &QObject::deleteLater);
    return remove;
}

// One condition: column, operator, value, and a button that removes it.
class ConditionRow : public QWidget {
public:
    ConditionRow(const QStringList& columns, const FilterNode& node, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        column_ = new QComboBox(this);
        column_->addItems(columns);
        // A node with a negative column shows the first column.
        column_->setCurrentIndex(std::max(0, node.column));
        op_ = new QComboBox(this);
        for (const auto& [op, text] : FilterBuilder::operators()) op_->addItem(text, static_cast<int>(op));
        op_->setCurrentIndex(op_->findData(static_cast<int>(node.condition.op)));
        value_ = new QLineEdit(QString::fromStdString(node.condition.value), this);
        row->addWidget(column_);
        row->addWidget(op_);
        row->addWidget(value_, 1);
        row->addWidget(removeButton(this, QStringLiteral("Remove this condition")));
    }
    FilterNode node() const
    {
        // The operator is read back from the item data stored as an int when the combo was filled.
        return FilterNode::where(column_->currentIndex(),
                                 {static_cast<FilterCondition::Op>(op_->currentData().toInt()), value_->text().toStdString()});
    }

private:
    QComboBox* column_;
    QComboBox* op_;
    QLineEdit* value_;
};

}  // namespace

// A group: its join, then its conditions and subgroups, with buttons to add either.
class GroupBox : public QFrame {
public:
    GroupBox(const QStringList& columns, const FilterNode& node, bool removable, QWidget* parent)
        : QFrame(parent), columns_(columns)
    {
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(this);
        auto* head = new QHBoxLayout;
        join_ = new QComboBox(this);
        join_->addItems({QStringLiteral("and"), QStringLiteral("or")});
        join_->setCurrentIndex(node.joinWithOr ? 1 : 0);
        auto* addCondition = new QPushButton(QStringLiteral("Add condition"), this);
        auto* addGroup = new QPushButton(QStringLiteral("Add group"), this);
        head->addWidget(join_);
        head->addWidget(addCondition);
        head->addWidget(addGroup);
        head->addStretch(1);
        if (removable) head->addWidget(removeButton(this, QStringLiteral("Remove this group")));
        layout->addLayout(head);
        children_ = new QVBoxLayout;
        children_->setContentsMargins(16, 0, 0, 0);
        layout->addLayout(children_);
        // Children are built before the add buttons are connected; every nested box is created
        // removable, and only the root is passed false.
        for (const FilterNode& child : node.children) add(child);
        connect(addCondition, &QPushButton::clicked, this, [this] { add(FilterNode::where(0, {})); });
        connect(addGroup, &QPushButton::clicked, this, [this] { add(FilterNode::allOf()); });
    }

    void add(const FilterNode& node)
    {
        if (node.isGroup)
            children_->addWidget(new GroupBox(columns_, node, true, this));
        else
            children_->addWidget(new ConditionRow(columns_, node, this));
    }

    FilterNode node() const
    {
        // Index 1 is "or", as filled above.
        FilterNode n = join_->currentIndex() == 1 ? FilterNode::anyOf() : FilterNode::allOf();
        for (int i = 0; i < children_->count(); ++i) {
            QWidget* w = children_->itemAt(i)->widget();
            // Empty layout items and hidden widgets are left out of the result.
            if (!w || w->isHidden()) continue;
            // dynamic_cast tells a subgroup from a condition; children keep their order in the
            // layout.
            if (auto* group = dynamic_cast<GroupBox*>(w)) n.children.push_back(group->node());
            else if (auto* row = dynamic_cast<ConditionRow*>(w)) n.children.push_back(row->node());
        }
        return n;
    }

private:
    QStringList columns_;
    QComboBox* join_;
    QVBoxLayout* children_;
};

FilterBuilder::FilterBuilder(const QStringList& columns, const FilterNode& filter, QWidget* parent)
    : QDialog(parent), columns_(columns)
{
    setWindowTitle(QStringLiteral("Filter builder"));
    auto* layout = new QVBoxLayout(this);
    // The root must be a group, so a single condition is wrapped in an "and" group that holds it;
    // for example, AccID = '1300' alone becomes allOf({AccID = '1300'}).
    root_ = new GroupBox(columns_, filter.isGroup ? filter : FilterNode::allOf({filter}), false, this);
    layout->addWidget(root_);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 320);
}

FilterNode FilterBuilder::filter() const
{
    // Reads the widgets as they stand, whether or not the dialog was accepted.
    return root_->node();
}

QString describeFilter(const FilterNode& node, const QStringList& columns)
{
    if (!node.isGroup) {
        // A column outside the captions gives an empty caption.
        const QString column = node.column >= 0 && node.column < columns.size() ? columns[node.column] : QString();
        // Equals prints as "=", other operators as their words: AccID, Equals, 1300 gives "AccID =
        // '1300'", and Blank gives "AccID is blank".
        const QString op = node.condition.op == FilterCondition::Op::Equals ? QStringLiteral("=") : operatorText(node.condition.op);
        return column + " " + op + (takesValue(node.condition.op) ? " '" + QString::fromStdString(node.condition.value) + "'" : QString());
    }
    QStringList parts;
    for (const FilterNode& child : node.children) {
        const QString part = describeFilter(child, columns);
        // Empty parts are dropped so no join stands alone; a subgroup with two or more children is
        // bracketed, e.g. "(AccID = '1300' OR AccID = '1510')".
        if (!part.isEmpty()) parts << (child.isGroup && child.children.size() > 1 ? "(" + part + ")" : part);
    }
    return parts.join(node.joinWithOr ? " OR " : " AND ");
}

}  // namespace kavro
