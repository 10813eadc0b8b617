/*
 * Runs the mail window as a modal dialog that fills itself from the caller's request and sends one
 * mail by the chosen way. The input travels from the widgets through eingabe() into BSPlausi and
 * mailText, then either to the user's mail program or to smtpSenden on a worker thread. Three
 * flags carry the state between the handlers: gesendet_ locks the send button for good, while
 * eingabeGeaendert_ and parameterGeaendert_ decide which questions done() asks before closing. The
 * panel for the mail parameters edits the stored send way; weg_ is the copy that senden() uses,
 * read at construction and again after each save.
 */
#include "mail/A_MailClient_form.h"

#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <future>

namespace mail {

using platform::MessageService;

const QString kMailFensterSchliessen =
    QStringLiteral(">> ACHTUNG <<\r\n\r\nSoll der EMail-Client geschlossen  und\r\nIhre Eingabe verworfen werden?");

namespace {
// The background tells the state of a field: green is still blank, white is filled, yellow failed
// the check in senden(), grey is locked because the own account is not the chosen way.
const QString kWeiss = QStringLiteral("background-color: white;");
const QString kHellgruen = QStringLiteral("background-color: #ccffcc;");
const QString kGelb = QStringLiteral("background-color: yellow;");
const QString kHellgrau = QStringLiteral("background-color: #e0e0e0;");
const QString kMailProgrammFehler = QStringLiteral("Error while trying to send email");

// The user's mail program gets the mail with its attachments through xdg-email, which opens its
// compose window; the user sends it there.
bool anMailProgramm(const QString& an, const QString& betreff, const QString& text, const QStringList& anhaenge) {
    // Searches the PATH, so the result depends on the desktop installation; an empty string means
    // the tool is not there.
    const QString prog = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    // The mailto link made here has no place for files, so a mail with attachments fails instead
    // of going out without them. senden() then shows kMailProgrammFehler and the window stays
    // open.
    if (prog.isEmpty()) return anhaenge.isEmpty() && platform::openWithAssociatedProgram(mailLink(an, betreff, text).toString(QUrl::FullyEncoded));
    // Each argument is its own list entry, so blanks, quotes and line breaks in the subject or
    // text need no shell quoting.
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), betreff, QStringLiteral("--body"), text};
    // The option is repeated per file: two files a and b give --attach a --attach b. The address
    // follows as the last, positional argument.
    for (const QString& a : anhaenge) args << QStringLiteral("--attach") << a;
    args << an;
    // True means only that the program was started. Whether the user really sends the mail there
    // is not known to this window.
    return platform::startDetached(prog, args);
}
} // namespace

// The order matters: vorbelegen() needs the widgets from buildUi() and the request in anfrage_.
// GlStringListe is read once here, so a caller must fill it before the window is created.
TFrm_aMailClient::TFrm_aMailClient(core::TDataModule01& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrm_aMailClient"));
    setWindowTitle(QStringLiteral("JYM eMail-Client"));
    anfrage_ = mailAnfrage(dm_.GlStringListe);
    buildUi();
    resize(700, 620);
    move(50, 50);
    weg_ = Lesen_SMTPPar(dm_);
    // A faulty send way is reported before the window appears, but does not stop it from opening;
    // the way can still be corrected in the parameter panel.
    if (!weg_.fehler.isEmpty()) MessageService::error(weg_.fehler);
    vorbelegen();
}

void TFrm_aMailClient::registerWindow() {
    // The dialog lives on the stack for the length of exec(), so the caller is held until it
    // closes and gets the dialog's result code. The argument list is ignored, since the request
    // arrives through the data module.
    core::WindowRegistry::add(QStringLiteral("TFrm_aMailClient"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_aMailClient f(dm, parent);
        return f.exec();
    });
}

void TFrm_aMailClient::buildUi() {
    auto* top = new QVBoxLayout(this);
    LblAnleitung = core::label(QStringLiteral("Bitte füllen Sie die folgenden Felder\nkomplett aus. Danach versenden Sie die Nachricht "),
                               QStringLiteral("LblAnleitung"));
    // Needed for eventFilter(), because a label has no double-click signal of its own.
    LblAnleitung->installEventFilter(this);
    top->addWidget(LblAnleitung);

    auto* g = new QGridLayout;
    CBBetreff = new QComboBox(this);
    CBBetreff->setObjectName(QStringLiteral("CBBetreff"));
    // Must come before the connects below: lineEdit() returns null on a combo box that is not
    // editable. It also lets a free subject stand beside the listed ones.
    CBBetreff->setEditable(true);
    CBBetreff->addItems({QString(), QStringLiteral("M  Mitteilung"), QStringLiteral("F   Fehlermeldung"), QStringLiteral("W Wunsch zum Programm")});
    core::addFeld(g, 0, 0, QStringLiteral("Betreff"), CBBetreff, 3);
    LblVersender = core::label(QString(), QStringLiteral("LblVersender"));
    g->addWidget(LblVersender, 1, 0, 1, 4);
    EdName = core::edit(QStringLiteral("EdName"), 100);
    EdFirma = core::edit(QStringLiteral("EdFirma"), 200);
    EdTelefon = core::edit(QStringLiteral("EdTelefon"), 50);
    EdEmail = core::edit(QStringLiteral("EdEmail"), 100);
    core::addFeld(g, 2, 0, QStringLiteral("Name"), EdName);
    core::addFeld(g, 2, 2, QStringLiteral("Firma/Abteilung"), EdFirma);
    core::addFeld(g, 3, 0, QStringLiteral("Telefon"), EdTelefon);
    core::addFeld(g, 3, 2, QStringLiteral("eMail"), EdEmail);
    top->addLayout(g);

    PEmpfaenger = new QGroupBox(QStringLiteral("Empfänger"), this);
    PEmpfaenger->setObjectName(QStringLiteral("PEmpfaenger"));
    auto* ge = new QGridLayout(PEmpfaenger);
    EdEmpfSuchName = core::edit(QStringLiteral("EdEmpfSuchName"));
    EdEmpfName3 = core::edit(QStringLiteral("EdEmpfName3"));
    EdEmpfEmail = core::edit(QStringLiteral("EdEmpfEmail"), 100);
    core::nurLesen(EdEmpfSuchName, true);
    core::nurLesen(EdEmpfName3, true);
    core::addFeld(ge, 0, 0, QStringLiteral("Suchname"), EdEmpfSuchName);
    core::addFeld(ge, 0, 2, QStringLiteral("Name"), EdEmpfName3);
    core::addFeld(ge, 1, 0, QStringLiteral("eMail"), EdEmpfEmail, 3);
    top->addWidget(PEmpfaenger);

    LblNachricht = core::label(QString(), QStringLiteral("LblNachricht"));
    top->addWidget(LblNachricht);
    MText = new QPlainTextEdit(this);
    MText->setObjectName(QStringLiteral("MText"));
    top->addWidget(MText, 1);

    auto* ha = new QHBoxLayout;
    LBAnhang = new QListWidget(this);
    LBAnhang->setObjectName(QStringLiteral("LBAnhang"));
    LBAnhang->setMaximumHeight(60);
    BtnSuchen = core::knopf(QStringLiteral("BtnSuchen"), QStringLiteral("Suchen"));
    ha->addWidget(core::label(QStringLiteral("Anhang:")));
    ha->addWidget(LBAnhang, 1);
    ha->addWidget(BtnSuchen);
    top->addLayout(ha);
    CBKopie = core::box(QStringLiteral("CBKopie"), QStringLiteral("    Kopie der Mail an meine Adresse"));
    top->addWidget(CBKopie);

    PParameter = new QGroupBox(QStringLiteral("Mail-Parameter"), this);
    PParameter->setObjectName(QStringLiteral("PParameter"));
    auto* gp = new QGridLayout(PParameter);
    CBWeg0 = core::box(QStringLiteral("CBWeg0"), QStringLiteral("Über SERVER JYM versenden (Voreinstellung)"));
    CBWeg1 = core::box(QStringLiteral("CBWeg1"), QStringLiteral("Über eigenes Standard-Mailprogramm senden"));
    CBWeg2 = core::box(QStringLiteral("CBWeg2"), QStringLiteral("Über eigenen Account direkt senden (SMTP)"));
    wege_ = new QButtonGroup(this);
    // Exclusive check boxes behave like radio buttons: ticking one clears the others, and the
    // ticked one cannot be cleared by clicking it again.
    wege_->setExclusive(true);
    // The button ids match the stored send ways: id 0 is way '0', 1 is '1', 2 is '2'.
    // parameterSpeichern() and wegGewaehlt() rely on this.
    wege_->addButton(CBWeg0, 0);
    wege_->addButton(CBWeg1, 1);
    wege_->addButton(CBWeg2, 2);
    gp->addWidget(CBWeg0, 0, 0, 1, 4);
    gp->addWidget(CBWeg1, 1, 0, 1, 4);
    gp->addWidget(CBWeg2, 2, 0, 1, 4);
    EdSBenutzer = core::edit(QStringLiteral("EdSBenutzer"), 100);
    EdSPwd = core::edit(QStringLiteral("EdSPwd"), 45);
    EdSPwd2 = core::edit(QStringLiteral("EdSPwd2"), 45);
    EdSPwd->setEchoMode(QLineEdit::Password);
    EdSPwd2->setEchoMode(QLineEdit::Password);
    EdSHost = core::edit(QStringLiteral("EdSHost"), 100);
    EdSPort = core::edit(QStringLiteral("EdSPort"), 5);
    core::addFeld(gp, 3, 0, QStringLiteral("Benutzer"), EdSBenutzer, 3);
    core::addFeld(gp, 4, 0, QStringLiteral("Kennwort"), EdSPwd);
    core::addFeld(gp, 4, 2, QStringLiteral("Wiederholung"), EdSPwd2);
    core::addFeld(gp, 5, 0, QStringLiteral("SMTP-Host"), EdSHost);
    core::addFeld(gp, 5, 2, QStringLiteral("Port"), EdSPort);
    BtnPSpeichern = core::knopf(QStringLiteral("BtnPSpeichern"), QStringLiteral("&Speichern"));
    BtnPSchliessen = core::knopf(QStringLiteral("BtnPSchliessen"), QStringLiteral("&Schließen"));
    BtnPLoeschen = core::knopf(QStringLiteral("BtnPLoeschen"), QStringLiteral("Löschen"));
    auto* hp = new QHBoxLayout;
    hp->addWidget(BtnPLoeschen);
    hp->addStretch();
    hp->addWidget(BtnPSpeichern);
    hp->addWidget(BtnPSchliessen);
    gp->addLayout(hp, 6, 0, 1, 4);
    PParameter->hide();
    top->addWidget(PParameter);

    auto* hb = new QHBoxLayout;
    BtnParameter = core::knopf(QStringLiteral("BtnParameter"), QStringLiteral("Mail-Parameter verwalten"));
    BtnSenden = core::knopf(QStringLiteral("BtnSenden"), QStringLiteral("      Versenden"));
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("&Schließen"));
    hb->addWidget(BtnParameter);
    hb->addStretch();
    hb->addWidget(BtnSenden);
    hb->addWidget(BtnSchliessen);
    top->addLayout(hb);

    connect(BtnSenden, &QPushButton::clicked, this, &TFrm_aMailClient::senden);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSuchen, &QPushButton::clicked, this, &TFrm_aMailClient::anhangSuchen);
    connect(BtnParameter, &QPushButton::clicked, this, &TFrm_aMailClient::parameterZeigen);
    // idClicked comes from a click and not from setChecked(), so loading the stored way in
    // parameterZeigen() does not mark the parameters as changed.
    connect(wege_, &QButtonGroup::idClicked, this, [this](int id) {
        parameterGeaendert_ = true;   // a way chosen is input as much as a typed field
        wegGewaehlt(id);
    });
    connect(BtnPSpeichern, &QPushButton::clicked, this, &TFrm_aMailClient::parameterSpeichern);
    connect(BtnPSchliessen, &QPushButton::clicked, this, &TFrm_aMailClient::parameterSchliessen);
    connect(BtnPLoeschen, &QPushButton::clicked, this, &TFrm_aMailClient::parameterLoeschen);
    for (QLineEdit* e : {EdSBenutzer, EdSPwd, EdSPwd2, EdSHost, EdSPort})
        connect(e, &QLineEdit::textEdited, this, [this] { parameterGeaendert_ = true; });
    // Two signals with different purposes: textChanged also fires for setText(), so the colours
    // follow the prefilled values, while textEdited fires only for the user's own typing and so
    // marks real input.
    for (QLineEdit* e : {EdName, EdFirma, EdTelefon, EdEmail, EdEmpfEmail}) {
        connect(e, &QLineEdit::textChanged, this, &TFrm_aMailClient::faerben);
        connect(e, &QLineEdit::textEdited, this, [this] { eingabeGeaendert_ = true; });
    }
    connect(CBBetreff->lineEdit(), &QLineEdit::textEdited, this, [this] { eingabeGeaendert_ = true; });
    connect(CBBetreff, &QComboBox::activated, this, [this] { eingabeGeaendert_ = true; });
    connect(CBBetreff, &QComboBox::currentTextChanged, this, &TFrm_aMailClient::faerben);
    // The message text sets no change flag; done() looks at its content instead.
    connect(MText, &QPlainTextEdit::textChanged, this, &TFrm_aMailClient::faerben);
}

void TFrm_aMailClient::vorbelegen() {
    LBAnhang->clear();
    gesendet_ = false;
    BtnSenden->setEnabled(false);
    // Ticked before the branch below, because a support mail then locks the box in this state and
    // eingabe() reads kopie as true.
    CBKopie->setChecked(true);
    EdName->setText(dm_.GlBenutzerName);
    // With both names empty this yields a single blank. faerben() trims before it tests, so the
    // field still counts as empty and turns green.
    EdFirma->setText(dm_.FName1 + QLatin1Char(' ') + dm_.FName2);
    EdTelefon->setText(dm_.FTelefon);
    EdEmail->setText(dm_.FeMail);
    if (anfrage_.anEmpfaenger) {
        PEmpfaenger->show();
        EdEmpfEmail->setText(anfrage_.email);
        EdEmpfSuchName->setText(anfrage_.suchName);
        EdEmpfName3->setText(anfrage_.name3);
        if (!anfrage_.anhang.trimmed().isEmpty()) LBAnhang->addItem(anfrage_.anhang);
        CBBetreff->setCurrentText(anfrage_.betreff);
        LblVersender->setText(QStringLiteral("Versender der eMail:"));
        LblNachricht->setText(QStringLiteral("Nachricht:"));
        // Only '\n' separates the lines afterwards: the lines "a\r" and "b" become "a\nb".
        MText->setPlainText(anfrage_.zeilen.join(QLatin1Char('\n')).remove(QLatin1Char('\r')));
    } else {
        PEmpfaenger->hide();
        CBKopie->setEnabled(false);   // the sender always gets a copy of a support mail
        LblVersender->setText(QStringLiteral("Wer schildert ein Problem?"));
        LblNachricht->setText(QStringLiteral("Problembeschreibung:"));
    }
    // Called explicitly because setting a field to the text it already has emits no signal; fields
    // left empty would otherwise keep no colour.
    faerben();
}

MailEingabe TFrm_aMailClient::eingabe() const {
    MailEingabe e;
    e.anEmpfaenger = anfrage_.anEmpfaenger;
    e.name = EdName->text();
    e.firma = EdFirma->text();
    e.telefon = EdTelefon->text();
    // The two addresses lose surrounding blanks, which easily come along when pasting; the other
    // fields are passed on as typed.
    e.email = EdEmail->text().trimmed();
    e.betreff = CBBetreff->currentText();
    e.empfaengerEmail = EdEmpfEmail->text().trimmed();
    const QString t = MText->toPlainText();
    // Splitting an empty string would give a list with one empty line, so an empty field is left
    // as an empty list. "a\n\nb" gives three lines, the middle one empty.
    if (!t.isEmpty()) e.text = t.split(QLatin1Char('\n'));
    for (int i = 0; i < LBAnhang->count(); ++i) e.anhaenge << LBAnhang->item(i)->text();
    e.kopie = CBKopie->isChecked();
    return e;
}

// Repaints all the input fields at once, so the first change after a failed check also clears
// every yellow mark set by senden().
void TFrm_aMailClient::faerben() {
    auto farbe = [](QWidget* w, const QString& text) {
        w->setStyleSheet(text.trimmed().isEmpty() ? kHellgruen : kWeiss);
    };
    farbe(CBBetreff, CBBetreff->currentText());
    farbe(EdName, EdName->text());
    farbe(EdFirma, EdFirma->text());
    farbe(EdTelefon, EdTelefon->text());
    farbe(EdEmail, EdEmail->text());
    farbe(EdEmpfEmail, EdEmpfEmail->text());
    farbe(MText, MText->toPlainText());
    // Subject and text alone release the button; the remaining rules are checked in senden(). Once
    // the mail is out the button is left alone, because changing the text calls this method again.
    if (!gesendet_)
        BtnSenden->setEnabled(!CBBetreff->currentText().trimmed().isEmpty() && !MText->toPlainText().trimmed().isEmpty());
}

void TFrm_aMailClient::senden() {
    // A snapshot of the form: check, text and message below all work from the same values.
    MailEingabe e = eingabe();
    int gelb = 0;
    const QString warnung = BSPlausi(e, &gelb);
    if (!warnung.isEmpty()) {
        const std::pair<int, QWidget*> felder[] = {{FName, EdName},       {FFirma, EdFirma}, {FTelefon, EdTelefon}, {FBetreff, CBBetreff},
                                                   {FEmail, EdEmail},     {FEmpfaenger, EdEmpfEmail}, {FText, MText}};
        // The failing fields are a bit mask, so several can be marked together: 5 is FName (1)
        // plus FTelefon (4) and paints EdName and EdTelefon yellow.
        for (const auto& [f, w] : felder)
            if (gelb & f) w->setStyleSheet(kGelb);
        MessageService::warning(warnung);
        return;
    }
    const QString an = anfrage_.anEmpfaenger ? e.empfaengerEmail : supportAdresse(dm_);
    // the user's text stays in the field until the mail is out: a second try must not frame the frame
    const QString text = mailText(e, dm_.GlVersion, dm_.GlNKz, QDateTime::currentDateTime());
    const QStringList dateien = anhaenge(e);

    if (weg_.art == QLatin1Char('1')) {
        if (!anMailProgramm(an, QStringLiteral("Quorvik | Spielplatz"), text, dateien)) {
            MessageService::error(kMailProgrammFehler, QStringLiteral("Error"));
            return;
        }
    } else {
        // A test account replaces both SMTP ways, but not way '1', which was handled above.
        SmtpKonto konto = hatTestKonto_ ? testKonto_ : weg_.art == QLatin1Char('2') ? weg_.konto : supportPostfach(dm_);
        // Filled by position in the order of Nachricht: sender, recipient, copy, subject, text,
        // files. The first five are all strings, so a swap would compile unnoticed. An empty copy
        // address means no copy.
        Nachricht n{e.email, an, e.kopie ? e.email : QString(), QStringLiteral("QVX ") + e.betreff, text, dateien};
        BtnSenden->setEnabled(false);
        // the user sees the wait and may end it; the mail window takes no input meanwhile
        std::atomic<bool> abbruch{false};
        // Minimum and maximum of 0 give a busy bar without a percentage, as the length of the
        // transfer is unknown.
        QProgressDialog warte(QStringLiteral("Die Nachricht wird an den Mail-Server übertragen ..."), QStringLiteral("Abbrechen"), 0, 0, this);
        warte.setObjectName(QStringLiteral("DlgVersand"));
        warte.setWindowTitle(QStringLiteral("Versand"));
        warte.setWindowModality(Qt::WindowModal);
        // Without this Qt holds the dialog back for a few seconds, and the mail window would
        // meanwhile accept input.
        warte.setMinimumDuration(0);
        warte.setAutoClose(false);
        warte.setAutoReset(false);
        // Cancelling only raises the flag that the worker reads, hence the atomic. The wait goes
        // on until smtpSenden() returns, and its result decides what is reported, even if the mail
        // got out before the flag was seen.
        connect(&warte, &QProgressDialog::canceled, &warte, [&] {
            abbruch = true;
            warte.setLabelText(QStringLiteral("Der Versand wird abgebrochen ..."));
            warte.show();   // cancelling hides it, and the window stays closed to input until the send has ended
        });
        warte.show();
        // The async policy is required: a deferred task would never become ready and the loop
        // below would not end. Account and message are copied into the thread; the flag is shared
        // by reference and is declared before the future, so it outlives the thread. The loop
        // polls every 30 ms and keeps the window painted and the cancel button working.
        auto lauf = std::async(std::launch::async, [konto, n, &abbruch] { return smtpSenden(konto, n, QDateTime::currentDateTime(), &abbruch); });
        while (lauf.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) QCoreApplication::processEvents();
        warte.hide();
        const Versand v = lauf.get();
        if (!v.ok) {
            // After a failure the fields are untouched and the user can try again, also after
            // changing the send way.
            BtnSenden->setEnabled(true);
            MessageService::error(v.meldung);
            return;
        }
        MessageService::information(versandtMeldung(e.email));
    }
    // Must be set before the text is replaced: setPlainText() triggers faerben(), which would
    // otherwise enable the button again.
    gesendet_ = true;
    MText->setPlainText(text);
    BtnSenden->setEnabled(false);
    // Leads into done(), which can still refuse to close when mail parameters are unsaved. The
    // window then stays open with the sent text and a locked send button.
    accept();
}

void TFrm_aMailClient::anhangSuchen() {
    platform::DateiDialog d;
    d.titel = QStringLiteral("Anhang");
    d.filter = QStringLiteral("*.*");
    d.objektName = QStringLiteral("DlgAnhang");
    d.jederName = true;
    bool abgelehnt = false;
    const QString datei = platform::waehleDatei(this, d, &abgelehnt);
    if (datei.isEmpty()) {
        // An empty name has two causes; the message about a cancelled selection is left out when
        // the dialog reported a refusal through abgelehnt.
        if (!abgelehnt) MessageService::warning(QStringLiteral("Meldung:\r\n\r\nDie Dateiselektion wurde abgebrochen!\r\nEs wird kein Dokument übernommen!"));
        return;
    }
    // Turns away directories as well as paths that do not exist.
    if (!QFileInfo(datei).isFile()) {
        MessageService::error(QStringLiteral("Die angegebene Datei ") + datei + QStringLiteral(" existiert nicht!"));
        return;
    }
    LBAnhang->addItem(datei);
    eingabeGeaendert_ = true;
    faerben();
}

void TFrm_aMailClient::mailLinkOeffnen() {
    const MailEingabe e = eingabe();
    // The last argument asks for the mailto variant of the text. This route takes the form as it
    // stands, without BSPlausi and without the attachments, and leaves gesendet_ unchanged.
    const QString text = mailText(e, dm_.GlVersion, dm_.GlNKz, QDateTime::currentDateTime(), true);
    platform::openWithAssociatedProgram(mailLink(supportAdresse(dm_), e.betreff, text).toString(QUrl::FullyEncoded));
}

bool TFrm_aMailClient::eventFilter(QObject* o, QEvent* ev) {
    if (o == LblAnleitung && ev->type() == QEvent::MouseButtonDblClick) {
        mailLinkOeffnen();
        // Swallows the double click; all other events go on to the base class.
        return true;
    }
    return QDialog::eventFilter(o, ev);
}

void TFrm_aMailClient::parameterZeigen() {
    const MailWeg w = Lesen_SMTPPar(dm_);
    // Any stored way other than '1' or '2' falls back to the support mailbox.
    QCheckBox* cb = w.art == QLatin1Char('1') ? CBWeg1 : w.art == QLatin1Char('2') ? CBWeg2 : CBWeg0;
    cb->setChecked(true);
    EdSBenutzer->setText(w.konto.benutzer);
    EdSPwd->setText(w.konto.kennwort);
    EdSPwd2->setText(w.konto.kennwort);
    EdSHost->setText(w.konto.host);
    // A missing port is 0 and is shown as an empty field rather than "0", so an account without
    // values stays entirely empty, which Plausi_SMTP accepts.
    EdSPort->setText(w.konto.port > 0 ? QString::number(w.konto.port) : QString());
    // setChecked() does not emit idClicked, so bold type and the locking of the account fields
    // have to be brought up to date by hand.
    wegGewaehlt(wege_->checkedId());
    parameterGeaendert_ = false;
    PParameter->show();
}

void TFrm_aMailClient::wegGewaehlt(int id) {
    for (QAbstractButton* b : wege_->buttons()) {
        QFont f = b->font();
        f.setBold(b->isChecked());
        b->setFont(f);
    }
    const bool eigen = id == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{EdSBenutzer, EdSPwd, EdSPwd2, EdSHost, EdSPort, BtnPLoeschen}) {
        w->setEnabled(eigen);
        w->setStyleSheet(eigen ? kWeiss : kHellgrau);
    }
}

KontoEingabe TFrm_aMailClient::kontoEingabe() const {
    // Filled by position in the order of KontoEingabe; all five are strings, so the compiler would
    // not notice a swap.
    return {EdSBenutzer->text(), EdSPwd->text(), EdSPwd2->text(), EdSHost->text(), EdSPort->text()};
}

void TFrm_aMailClient::parameterSpeichern() {
    const int id = wege_->checkedId();
    const KontoEingabe k = kontoEingabe();
    // The account values are checked only when they will be used; for the other two ways,
    // leftovers in the locked fields must not block saving.
    if (id == 2) {
        const QString f = Plausi_SMTP(k);
        if (!f.isEmpty()) {
            MessageService::error(f);
            return;
        }
    }
    const QChar art = id == 1 ? QLatin1Char('1') : id == 2 ? QLatin1Char('2') : QLatin1Char('0');
    const bool ok = Schreib_SMTPPar(dm_, art, k);
    // On failure the change flag stays set, so closing the panel or the window still asks about
    // the unsaved values.
    if (!ok) {
        MessageService::error(QStringLiteral("FEHLER SMTP-Parameter schreiben:\r\n\r\nBeim Schreiben der SMTP-Parameter ist ein "
                                             "Fehler aufgetreten\r\nBitte wenden Sie sich an Ihren Softwarebetreuer."));
    } else {
        // what is stored is no longer unsaved input, whichever way it names
        parameterGeaendert_ = false;
        if (art == QLatin1Char('2')) {
            MessageService::information(QStringLiteral("Die SMTP-Parameter:\r\n\r\nDie Parameter wurden wunschgemäß gespeichert."));
            PParameter->hide();
        }
    }
    // the mail of this window goes the way just saved
    weg_ = Lesen_SMTPPar(dm_);
    // Also catches an own account saved with all fields empty: Plausi_SMTP lets it pass, and the
    // missing values are noticed only when the way is read back.
    if (!weg_.fehler.isEmpty()) MessageService::error(weg_.fehler);
}

// True when the changes may be dropped; without changes no question is asked. The flag itself is
// left to the caller.
bool TFrm_aMailClient::parameterVerwerfen() {
    return !parameterGeaendert_ ||
           MessageService::confirmDestructive(QStringLiteral(">> ACHTUNG <<\r\n\r\nSollen die Eingaben zu SMTP verworfen werden?"));
}

void TFrm_aMailClient::parameterSchliessen() {
    if (!parameterVerwerfen()) return;
    parameterGeaendert_ = false;
    PParameter->hide();
}

void TFrm_aMailClient::parameterLoeschen() {
    if (!MessageService::confirmDestructive(
            QStringLiteral(">> ACHTUNG <<\r\n\r\nSollen die alle SMTP-Parameter für die Supportmail GELÖSCHT werden?")))
        return;
    core::DELETE_VAKO014(dm_, dm_.GlNKz, QStringLiteral("SSMTP"), QString());
}

// Closing by button, Escape, window frame or accept() ends up here, so both questions are asked in
// one place. Returning without the base call keeps the dialog open.
void TFrm_aMailClient::done(int r) {
    // unsaved mail parameters go only when the user says so, also when the window closes
    if (PParameter->isVisible() && !parameterVerwerfen()) return;
    // Asks only when an unsent mail would be lost. Text handed over by the caller counts as well,
    // so a prefilled message brings up the question even if the user typed nothing.
    if (r != QDialog::Accepted && !gesendet_ && (eingabeGeaendert_ || !MText->toPlainText().trimmed().isEmpty()) &&
        !MessageService::confirmDestructive(kMailFensterSchliessen))
        return;
    QDialog::done(r);
}

} // namespace mail
