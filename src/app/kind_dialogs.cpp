// The dialogs that add and remove a further kind of deadline.
#include "kind_dialogs.h"

#include "ansi_line_edit.h"
#include "ansi_text.h"
#include "kind_fields.h"
#include "message_boxes.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSpinBox>

#include <vector>

namespace wagenuhr {

namespace {

// A dialog with its form and the buttons "OK" and "Abbrechen", German
// whatever the system's language.
struct KindDialog {
    // The constructor wires only "Abbrechen" to close the dialog. Each caller connects accepted
    // itself, so a typed name can be checked before the dialog closes. The form and the buttons go
    // into the dialog's layout here, and the dialog owns them from then on.
    KindDialog(QWidget* parent, const QString& title, const QString& name)
        : dialog(parent), form(new QFormLayout), buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
    {
        dialog.setObjectName(name);
        dialog.setWindowTitle(title);
        dialog.setModal(true);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(form);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    }

    // A row of the form: its label, with the field as the label's buddy.
    template <class Field>
    Field* Row(const QString& label, Field* field, const char* name)
    {
        // As the label's buddy, the field takes the focus when the label's mnemonic is pressed.
        field->setObjectName(QString::fromLatin1(name));
        auto* text = new QLabel(label, &dialog);
        text->setBuddy(field);
        form->addRow(text, field);
        return field;
    }

    QDialog dialog;
    QFormLayout* form;
    QDialogButtonBox* buttons;
};

}  // namespace

// Returns "" for KindNameFault::None. For Taken, the name is quoted with its surrounding blanks
// trimmed.
QString KindNameFaultText(KindNameFault fault, std::string_view name)
{
    switch (fault) {
    case KindNameFault::Empty:
        return QStringLiteral("Bitte einen Namen für die Frist angeben!");
    case KindNameFault::TooLong:
        return QStringLiteral("Der Name ist zu lang (höchstens %1 Zeichen).").arg(MostKindNameLength);
    case KindNameFault::Taken:
        return QStringLiteral("Die Frist „%1“ gibt es schon.").arg(FromAnsi(name).trimmed());
    case KindNameFault::None:
        break;
    }
    return {};
}

// Example: a kind with 24 months reads "NAME (alle 24 Monate)". A kind of 1 month gets the
// singular wording instead.
QString KindChoiceText(const DeadlineKind& kind)
{
    const QString name = FromAnsi(kind.name);
    if (kind.months == 1)
        return QStringLiteral("%1 (jeden Monat)").arg(name);
    return QStringLiteral("%1 (alle %2 Monate)").arg(name).arg(kind.months);
}

std::optional<DeadlineKind> AskKindToAdd(QWidget* parent, const VehicleTable& table)
{
    // Only usual kinds that have no column in the table yet are offered, in their usual order. The
    // own-kind entry follows them, at index offered.size(). With two kinds offered, that is index
    // 2.
    std::vector<DeadlineKind> offered;
    for (const DeadlineKind& usual : UsualKinds()) {
        if (!KindColumn(table, usual.name))
            offered.push_back(usual);
    }
    KindDialog d(parent, QStringLiteral("Frist hinzufügen"), QStringLiteral("KindToAdd"));
    auto* choice = d.Row(QStringLiteral("&Frist:"), new QComboBox(&d.dialog), "Kind");
    for (const DeadlineKind& kind : offered)
        choice->addItem(KindChoiceText(kind));
    choice->addItem(QStringLiteral("Eigene Frist …"));
    auto* name = d.Row(QStringLiteral("&Name:"), new AnsiLineEdit(&d.dialog), "KindName");
    name->setMaxLength(static_cast<int>(MostKindNameLength) * 2);
    auto* months = d.Row(QStringLiteral("&Intervall:"), new QSpinBox(&d.dialog), "KindMonths");
    months->setRange(1, MostIntervalMonths);
    months->setSuffix(QStringLiteral(" Monate"));
    months->setValue(12);
    months->setAccessibleName(QStringLiteral("Intervall in Monaten"));

    // Name and interval are asked for the user's own kind only; a usual
    // kind shows its own.
    const auto own = [&] { return choice->currentIndex() == static_cast<int>(offered.size()); };
    // The fields can be edited only for the own kind. Otherwise they show the chosen usual kind's
    // name and interval. offered is indexed only when the current index lies below its size.
    const auto showChoice = [&] {
        name->setEnabled(own());
        months->setEnabled(own());
        if (!own()) {
            const DeadlineKind& usual = offered[static_cast<std::size_t>(choice->currentIndex())];
            name->setText(FromAnsi(usual.name));
            months->setValue(usual.months);
        } else {
            name->clear();
            months->setValue(12);
        }
    };
    QObject::connect(choice, &QComboBox::currentIndexChanged, &d.dialog, showChoice);
    // The direct call sets the first entry's state, because the signal only fires on a later
    // change.
    showChoice();

    // chosen is set only just before accept, so it is read only on the Accepted path.
    DeadlineKind chosen;
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, [&] {
        if (!own()) {
            chosen = offered[static_cast<std::size_t>(choice->currentIndex())];
            d.dialog.accept();
            return;
        }
        // The name is checked as typed and stored trimmed. On a fault the dialog stays open, with
        // the focus back in the name field and its text selected for correction.
        const std::string typed = ToAnsi(name->text());
        if (const KindNameFault fault = FaultOfKindName(table, typed); fault != KindNameFault::None) {
            ShowMessage(KindNameFaultText(fault, typed));
            name->setFocus(Qt::OtherFocusReason);
            name->selectAll();
            return;
        }
        chosen = DeadlineKind{ToAnsi(name->text().trimmed()), months->value()};
        d.dialog.accept();
    });
    choice->setFocus(Qt::OtherFocusReason);
    // exec blocks until the dialog closes. Cancelling or closing the window gives nothing.
    if (d.dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

std::optional<std::int32_t> AskKindToRemove(QWidget* parent, const VehicleTable& table)
{
    // When no further kind is in reach, no dialog appears and the result is empty.
    const std::vector<DeadlineKind> kinds = KindsInReach(table);
    if (kinds.empty())
        return std::nullopt;
    KindDialog d(parent, QStringLiteral("Frist entfernen"), QStringLiteral("KindToRemove"));
    auto* choice = d.Row(QStringLiteral("&Frist:"), new QComboBox(&d.dialog), "Kind");
    for (const DeadlineKind& kind : kinds)
        choice->addItem(KindChoiceText(kind));
    QObject::connect(d.buttons, &QDialogButtonBox::accepted, &d.dialog, &QDialog::accept);
    choice->setFocus(Qt::OtherFocusReason);
    if (d.dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The entries follow KindsInReach's order, so entry i is column FirstKindColumn + i. Entry 0
    // is FirstKindColumn itself.
    return FirstKindColumn + choice->currentIndex();
}

}  // namespace wagenuhr
