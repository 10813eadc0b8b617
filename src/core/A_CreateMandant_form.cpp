/*
 * The window for creating a tenant database. It collects two numbers and passes them as typed to
 * A_CreateMandant, which does the checking and the work and sends its progress lines back through
 * a callback into the read-only text field. A double click on the first label takes another path:
 * it changes the tenant number of the connected database. The label reaches that path through an
 * event filter, the button through its signal.
 */
#include "core/A_CreateMandant_form.h"

#include "core/A_CreateMandant.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrm_A_CreateMandant::TFrm_A_CreateMandant(TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm) {
    setWindowTitle(QStringLiteral("Erstellen Mandanten-Datenbank"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label1 = new QLabel(QStringLiteral("Neue Mandanten-Nummer"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(QStringLiteral("Doppelklick: Mandanten-Nummer der aktuellen Datenbank neu setzen"));
    // QLabel has no signal for a double click, so the dialog watches the label's events itself in
    // eventFilter.
    Label1->installEventFilter(this);
    EdMandantNr = new QLineEdit;
    EdMandantNr->setObjectName(QStringLiteral("EdMandantNr"));
    // Matches the nine digits that mandantenNummer accepts.
    EdMandantNr->setMaxLength(9);
    EdVorlage = new QLineEdit;
    EdVorlage->setObjectName(QStringLiteral("EdVorlage"));
    EdVorlage->setMaxLength(9);
    // Only a hint: the field's text stays empty, and an empty text is what selects VAKO_98.
    EdVorlage->setPlaceholderText(QStringLiteral("98"));
    form->addRow(Label1, EdMandantNr);
    form->addRow(new QLabel(QStringLiteral("Vorlage Mandanten-Nummer")), EdVorlage);
    layout->addLayout(form);

    MemoMeldungen = new QPlainTextEdit;
    MemoMeldungen->setObjectName(QStringLiteral("MemoMeldungen"));
    MemoMeldungen->setReadOnly(true);
    MemoMeldungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MemoMeldungen, 1);

    auto* buttons = new QHBoxLayout;
    Erstellen = new QPushButton(QStringLiteral("Mandant Erstellen"));
    Erstellen->setObjectName(QStringLiteral("Erstellen"));
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"));
    BtnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    buttons->addWidget(Erstellen);
    buttons->addStretch();
    buttons->addWidget(BtnSchliessen);
    layout->addLayout(buttons);

    connect(Erstellen, &QPushButton::clicked, this, &TFrm_A_CreateMandant::ErstellenClick);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 460);
    TA_UnivScreen::Scale(this, 768);
}

// Registers a factory under the class name. The dialog lives on the stack of the factory call, so
// it is gone when exec returns, and the argument list is not used.
void TFrm_A_CreateMandant::registerWindow() {
    WindowRegistry::add(QStringLiteral("TFrm_A_CreateMandant"), [](QWidget* parent, TDataModule01& dm, const QVariantList&) {
        TFrm_A_CreateMandant f(dm, parent);
        return f.exec();
    });
}

void TFrm_A_CreateMandant::zeile(const QString& text) {
    MemoMeldungen->appendPlainText(text);
    // The run blocks the event loop, so the text field would not repaint until the end. User input
    // is held back meanwhile, which keeps the window from being closed or clicked in the middle of
    // a run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrm_A_CreateMandant::ErstellenClick() {
    Erstellen->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback uses `this`; the rules object is local and ends before the dialog does.
    A_CreateMandant rules(dm_, [this](const QString& t) { zeile(t); });
    // Repeats the two checks that Erstellen makes, because its false result does not tell a
    // refused entry from a failed run. With "abc" the button comes back; with "7" it stays
    // disabled, whether the run succeeded or not.
    const bool gestartet = mandantenNummer(EdMandantNr->text()) && vorlageDatenbank(EdVorlage->text());
    rules.Erstellen(EdMandantNr->text(), EdVorlage->text());
    QApplication::restoreOverrideCursor();
    // a refused entry made nothing: the user may correct it; a run happens once per opening
    if (!gestartet) Erstellen->setEnabled(true);
}

// Uses the number field only and ignores the template field. The number is checked in
// MandantNrAnpassen.
void TFrm_A_CreateMandant::Label1DblClick() {
    A_CreateMandant rules(dm_, [this](const QString& t) { zeile(t); });
    rules.MandantNrAnpassen(EdMandantNr->text());
}

bool TFrm_A_CreateMandant::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonDblClick) {
        Label1DblClick();
        // Marks the double click as handled, so the label does not get it; other events go on to
        // QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace core
