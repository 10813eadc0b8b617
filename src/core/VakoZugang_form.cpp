/*
 * Runs the log-in dialog and the dialog in which a user changes his own password, plus the two
 * calls that begin and end a user's session. The dialogs build their widgets, pass the typed text
 * on and choose message and focus; checking and writing happen in the functions they call, such as
 * Anmelden and core::SchreibKennung. Results come back as a status value and, for the log-in, in
 * the shared data module, which StartAnmeldung reads once exec() has returned. A busy flag keeps a
 * second log-in from starting while one is pending.
 */
#include "core/VakoZugang_form.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/VakoZugang.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

namespace {
QLineEdit* passwordEdit(const QString& name, int maxLength = 0) {
    QLineEdit* e = edit(name, maxLength);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

// ---- TFrmVakoZugang ---------------------------------------------------------------------------

TFrmVakoZugang::TFrmVakoZugang(TDataModule01& dm, QWidget* parent) : TFrmVakoZugang(dm, LoginThrottle::shared(), parent) {}

// Both references are kept, so the data module and the throttle have to outlive the dialog. The
// shorter constructor supplies LoginThrottle::shared(); this one lets a caller bring its own.
TFrmVakoZugang::TFrmVakoZugang(TDataModule01& dm, LoginThrottle& throttle, QWidget* parent)
    : QDialog(parent), dm_(dm), throttle_(throttle) {
    setObjectName(QStringLiteral("FrmVakoZugang"));
    setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);

    auto* picture = label(QApplication::applicationDisplayName(), QStringLiteral("PBild"));
    QFont f = picture->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 2);
    picture->setFont(f);
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(80);
    layout->addWidget(picture);

    auto* info = new QHBoxLayout;
    info->addWidget(label(dm.GlVersion, QStringLiteral("LblProgVersion")));
    info->addWidget(label(dm.GlMandant + QLatin1Char('/') + dm.DBName, QStringLiteral("LblDatenbank")));
    info->addStretch();
    info->addWidget(label(platform::dateText(QDate::currentDate()), QStringLiteral("LblDatum")));
    layout->addLayout(info);

    auto* form = new QGridLayout;
    LblName = label(QStringLiteral("Benutzer-Name"), QStringLiteral("LblName"));
    LblName->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click on the caption is caught in eventFilter.
    LblName->installEventFilter(this);
    EdName = edit(QStringLiteral("EdName"), 20);
    EdName->installEventFilter(this);
    EdPwd = passwordEdit(QStringLiteral("EdPwd"), 20);
    zeichenBreit(EdName, 32);   // the first log-in and the change of user look alike
    form->addWidget(LblName, 0, 0);
    form->addWidget(EdName, 1, 0);
    form->addWidget(label(QStringLiteral("Kennwort"), QStringLiteral("LblPwd")), 2, 0);
    form->addWidget(EdPwd, 3, 0);
    layout->addLayout(form);

    dbgBenutzer = new QTableWidget(0, 1);
    dbgBenutzer->setObjectName(QStringLiteral("dbgBenutzer"));
    dbgBenutzer->setHorizontalHeaderLabels({QStringLiteral("SuchName")});
    dbgBenutzer->horizontalHeader()->setStretchLastSection(true);
    dbgBenutzer->verticalHeader()->hide();
    dbgBenutzer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBenutzer->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBenutzer->hide();
    connect(dbgBenutzer, &QTableWidget::cellDoubleClicked, this, [this] { dbgBenutzerDblClick(); });
    dbgBenutzer->installEventFilter(this);   // Enter picks the name, it does not log in
    layout->addWidget(dbgBenutzer);

    auto* buttons = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("&OK"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnAbbruch = new QPushButton(QStringLiteral("&Abbrechen"));
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { BtnAbbruchClick(); });
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnAbbruch);
    layout->addLayout(buttons);

    EdName->setFocus();
    TA_UnivScreen::Scale(this, 768);
}

// Both mouse routes to the name list let the event run on to the base class, so a double click
// still selects text in EdName. Enter in the list is swallowed instead; passed on, it would climb
// to the dialog and press the default button.
bool TFrmVakoZugang::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == LblName && event->type() == QEvent::MouseButtonRelease) ||
        (watched == EdName && event->type() == QEvent::MouseButtonDblClick))
        LblNameClick();
    if (watched == dbgBenutzer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dbgBenutzerDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmVakoZugang::LblNameClick() {
    QStringList names;
    try {
        names = SQL_Benutzer(dm_);
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
        return;
    }
    if (names.isEmpty()) return;
    // The row count comes first because setItem needs an existing row. A second click refills the
    // same table: after five names and then three, rows 3 and 4 are dropped and setItem replaces
    // the items of rows 0 to 2.
    dbgBenutzer->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i) dbgBenutzer->setItem(i, 0, new QTableWidgetItem(names[i]));
    dbgBenutzer->show();
}

void TFrmVakoZugang::dbgBenutzerDblClick() {
    // Without a current cell the typed name stays as it is; the list closes and the password gets
    // the focus either way.
    if (const QTableWidgetItem* item = dbgBenutzer->currentItem()) EdName->setText(item->text());
    dbgBenutzer->hide();
    EdPwd->setFocus();
}

void TFrmVakoZugang::BtnOkClick() {
    // Anmelden may hold back its answer; a further OK that arrives in the meantime is dropped
    // here, and so is Esc in reject().
    if (busy_) return;
    busy_ = true;
    const LoginOutcome r = Anmelden(dm_, EdName->text(), EdPwd->text(), throttle_);
    busy_ = false;
    if (r.accepted()) {
        accept();
        return;
    }
    using S = LoginOutcome::Status;
    // The name is kept after these refusals, the password is not; focusName decides which field to
    // correct. Other refusals leave both fields and the focus alone.
    if (r.status == S::WrongPassword || r.status == S::Locked) {
        EdPwd->clear();
        (r.focusName ? EdName : EdPwd)->setFocus();
    }
}

void TFrmVakoZugang::BtnAbbruchClick() {
    LoginAbbruch(dm_);
    // The base version is named explicitly: a plain reject() would call the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Esc and the window's close button reach a QDialog through reject(), so the override gives them
// the same LoginAbbruch as the button.
void TFrmVakoZugang::reject() {
    if (busy_) return;   // a slowed-down answer is still pending
    BtnAbbruchClick();
}

bool StartAnmeldung(TDataModule01& dm, QWidget* parent) {
    TFrmVakoZugang dlg(dm, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    // GlZugriff was set during the log-in: 1 or more lets the program go on, 0 falls through to
    // close the row that the accepted log-in opened.
    if (dm.GlZugriff > 0) return true;
    APZTabelle(dm, 0, kApzLogin);   // a guest leaves at once
    return false;
}

void EndeAnmeldung(TDataModule01& dm) {
    // A guest's row was closed in StartAnmeldung already, hence the level test. The pointer is
    // tested before isOpen(), so ending without a connection does nothing.
    if (dm.GlZugriff > 0 && dm.connection && dm.connection->isOpen()) APZTabelle(dm, 0, kApzLogin);
}

// ---- TFrmKennwortAend -------------------------------------------------------------------------

TFrmKennwortAend::TFrmKennwortAend(TDataModule01& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("FrmKennwortAend"));
    setWindowTitle(QStringLiteral("QVX  Benutzerkennwort ändern"));
    auto* layout = new QGridLayout(this);
    LblBName = label(QString(), QStringLiteral("LblBName"));
    LblSuchName = label(QString(), QStringLiteral("LblSuchName"));
    EdPWDAlt = passwordEdit(QStringLiteral("EdPWDAlt"));
    EdPWDNeu = passwordEdit(QStringLiteral("EdPWDNeu"));
    EdPWDNeuWh = passwordEdit(QStringLiteral("EdPWDNeuWh"));
    for (QLineEdit* e : {EdPWDAlt, EdPWDNeu, EdPWDNeuWh}) zeichenBreit(e, 24);
    lblpwdhinweis = label(QString(), QStringLiteral("lblpwdhinweis"));
    layout->addWidget(LblBName, 0, 0, 1, 2);
    layout->addWidget(LblSuchName, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("altes Kennwort")), 2, 0);
    layout->addWidget(EdPWDAlt, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("neues Kennwort")), 3, 0);
    layout->addWidget(EdPWDNeu, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Kennwortwiederholung")), 4, 0);
    layout->addWidget(EdPWDNeuWh, 4, 1);
    layout->addWidget(lblpwdhinweis, 5, 1);
    EdPWDAlt->installEventFilter(this);
    EdPWDNeu->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    BtnAbbruch = new QPushButton(QStringLiteral("&Abbrechen"));
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnOk = new QPushButton(QStringLiteral("&Speichern"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOk, &QPushButton::clicked, this, [this] { SchreibKennung(); });
    buttons->addStretch();
    buttons->addWidget(BtnAbbruch);
    buttons->addWidget(BtnOk);
    layout->addLayout(buttons, 6, 0, 1, 2);

    // Clearing goes before reading, so the labels stay empty when no row is found.
    FormatBS();
    LiesKennung();
    TA_UnivScreen::Scale(this, 768);
}

// A constructor cannot call off its own dialog, so LiesKennung leaves a failed read in
// startFailed_ and the refusal happens here.
int TFrmKennwortAend::exec() { return startFailed_ ? int(QDialog::Rejected) : QDialog::exec(); }

void TFrmKennwortAend::FormatBS() {
    LblBName->clear();
    LblSuchName->clear();
    EdPWDAlt->clear();
    EdPWDNeu->clear();
    EdPWDNeuWh->clear();
}

void TFrmKennwortAend::LiesKennung() {
    try {
        // The prefix is needed: inside the class the plain name means this method. A row not found
        // is no failure here; the dialog still opens, with empty labels.
        const Kennung k = core::LiesKennung(dm_);
        if (!k.found) return;
        LblBName->setText(k.bName);
        LblSuchName->setText(k.suchName);
    } catch (const db::DbError&) {
        MessageService::error(kKennwortAendFehler);
        startFailed_ = true;
    }
}

bool TFrmKennwortAend::eventFilter(QObject* watched, QEvent* event) {
    // Only a move by Tab, Shift+Tab or mouse counts as leaving a field. A switch to another window
    // or a focus set by code carries another reason and starts no check.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
        // leaving for "Abbrechen" checks nothing; "Speichern" checks the old password itself
        const QWidget* ziel = QApplication::focusWidget();
        // Qt has already recorded the new focus widget when it sends FocusOut, so ziel is the
        // place the user is going to.
        if (moved && ziel != BtnAbbruch && ziel != BtnOk) {
            if (watched == EdPWDAlt) EdPWDAltExit();
            else if (watched == EdPWDNeu) EdPWDNeuExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmKennwortAend::EdPWDAltExit() {
    if (altesKennwortOk(dm_, EdPWDAlt->text())) return;
    MessageService::error(kKennwortFalsch);
    // setFocus() without an argument reports OtherFocusReason, so the field that loses the focus
    // again triggers no check of its own in eventFilter.
    EdPWDAlt->setFocus();
}

void TFrmKennwortAend::EdPWDNeuExit() { lblpwdhinweis->setText(kennwortHinweis(EdPWDNeu->text())); }

void TFrmKennwortAend::SchreibKennung() {
    const KennwortAendResult r = core::SchreibKennung(dm_, EdPWDAlt->text(), EdPWDNeu->text(), EdPWDNeuWh->text());
    using S = KennwortAendResult::Status;
    if (r.status == S::Saved) {
        MessageService::information(r.message);
        accept();
        return;
    }
    MessageService::error(r.message);
    // A refusal other than a wrong old password leads to the new one; the typed texts stay in
    // their fields.
    if (r.status == S::WrongOld) EdPWDAlt->setFocus();
    else EdPWDNeu->setFocus();
}

} // namespace core
