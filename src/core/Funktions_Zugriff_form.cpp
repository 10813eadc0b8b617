/*
 * Shows the rights of one user in a grid and lets one row at a time be changed, in the grid or in
 * the panel below it. mode_ is 'I' while browsing and 'A' while a row is being changed; SetzStatus
 * switches between them and fixes the row in editRow_. The grid cells hold the working state of
 * the flags, and zeilen_ keeps the rows as read, under the same index. Saving runs from post over
 * zeile to speichereRecht and then reads the rows again. filling_ marks changes made by the code
 * itself, so that the signals of grid and panel do not answer each other.
 */
#include "core/Funktions_Zugriff_form.h"
#include "core/VakoZugang.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/UnivScreen.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace core {

using platform::MessageService;

namespace {
// Aend stands before Lesen here, while Rechte has lesen before aendern, so the two orders must not
// be mixed up. The four flag columns have to stay next to each other, because SetzStatus and
// cellChanged treat cVoll to cSchr as a range.
enum Col { cPersNr, cFunktion, cVoll, cAend, cLesen, cSchr, cBemerkung, cCount };

QLineEdit* readOnly(const QString& text) {
    auto* e = new QLineEdit(text);
    e->setReadOnly(true);
    return e;
}

// Without Qt::ItemIsEditable the cell cannot be typed into; the remark is entered in the panel.
QTableWidgetItem* textItem(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return it;
}

// Starts without Qt::ItemIsUserCheckable, which SetzStatus gives to the row being changed. Only 1
// shows as ticked: a stored 2 appears unticked, the same rule speichereRecht applies when it
// saves.
QTableWidgetItem* flagItem(int value) {
    auto* it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
    return it;
}

// The cell must exist; Filter_VAKO028 creates one for each column of each row.
int flag(const QTableWidget* g, int row, int col) { return g->item(row, col)->checkState() == Qt::Checked ? 1 : 0; }
} // namespace

TFrm_Zugriff::TFrm_Zugriff(TDataModule01& dm, int u_LfdNrVako005, QWidget* parent)
    : QDialog(parent), dm_(dm), lfdNr005_(u_LfdNrVako005) {
    setObjectName(QStringLiteral("Frm_Zugriff"));
    setWindowTitle(QStringLiteral("Zugriffs-Rechte"));
    auto* layout = new QVBoxLayout(this);

    // If the query fails, user keeps its defaults: the head fields stay empty, and found == false
    // keeps Funktionsliste from being called below.
    ZugriffsBenutzer user;
    try {
        user = zugriffsBenutzer(dm_, lfdNr005_);
        // An equal level is not above: a caller of level 8 may change another user of level 8.
        ueberEigener_ = user.found && user.zugriff > eigeneStufe(dm_);
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
    }
    auto* head = new QHBoxLayout;
    head->addWidget(readOnly(user.name1));
    head->addWidget(readOnly(user.name2));
    head->addWidget(readOnly(user.personalNr));
    layout->addLayout(head);

    wwDBG_VAKO028 = new QTableWidget(0, cCount);
    wwDBG_VAKO028->setObjectName(QStringLiteral("wwDBG_VAKO028"));
    wwDBG_VAKO028->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBG_VAKO028->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBG_VAKO028->verticalHeader()->hide();
    layout->addWidget(wwDBG_VAKO028);
    connect(wwDBG_VAKO028, &QTableWidget::cellPressed, this, [this] { Versorg_Eingabe(); });
    connect(wwDBG_VAKO028, &QTableWidget::cellDoubleClicked, this, [this] {
        // The button's state already holds the permission, so the double click follows the same
        // rule as the button.
        if (BtnAendern->isEnabled()) SetzStatus(QLatin1Char('A'));
    });
    connect(wwDBG_VAKO028, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });

    PEingabe = new QGroupBox;
    PEingabe->setObjectName(QStringLiteral("PEingabe"));
    auto* panel = new QGridLayout(PEingabe);
    LblFunktion = new QLabel;
    CBVollzugriff = new QCheckBox(QStringLiteral("Vollzugriff"));
    CBVollzugriff->setAttribute(Qt::WA_TransparentForMouseEvents);   // shows the grid's value only
    CBVollzugriff->setFocusPolicy(Qt::NoFocus);
    CBLesen = new QCheckBox(QStringLiteral("Lesen"));
    CBAendern = new QCheckBox(QStringLiteral("Ändern"));
    CBSchreiben = new QCheckBox(QStringLiteral("Schreiben"));
    EdBemerkung = bindung_.zeile(new QLineEdit, QStringLiteral("Bemerkung"));
    EdBemerkung->setObjectName(QStringLiteral("EdBemerkung"));
    // These are the column names of VAKO028, because wieBeimLesen later hands such names on to
    // speichereRecht.
    bindung_.haken(CBVollzugriff, QStringLiteral("Vollzugriff"));
    bindung_.haken(CBLesen, QStringLiteral("Lesen"));
    bindung_.haken(CBAendern, QStringLiteral("Aendern"));
    bindung_.haken(CBSchreiben, QStringLiteral("Schreiben"));
    panel->addWidget(LblFunktion, 0, 0, 1, 4);
    panel->addWidget(CBVollzugriff, 1, 0);
    panel->addWidget(CBLesen, 1, 1);
    panel->addWidget(CBAendern, 1, 2);
    panel->addWidget(CBSchreiben, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Bemerkung")), 2, 0);
    panel->addWidget(EdBemerkung, 2, 1, 1, 3);
    // CBVollzugriff is left out: it takes no clicks and no focus, so full access is ticked in the
    // grid only.
    for (QCheckBox* b : {CBLesen, CBAendern, CBSchreiben}) connect(b, &QCheckBox::toggled, this, [this] { panelChanged(); });
    layout->addWidget(PEingabe);

    auto* nav = new QHBoxLayout;
    BtnAendern = new QPushButton(QStringLiteral("Ändern"));
    BtnSpeichern = new QPushButton(QStringLiteral("Speichern"));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"));
    BtnSchliessen = new QPushButton(QStringLiteral("Schließen"));
    connect(BtnAendern, &QPushButton::clicked, this, [this] { SetzStatus(QLatin1Char('A')); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] {
        // A refused save stays in change mode, so the user can correct the row or cancel.
        if (post()) SetzStatus(QLatin1Char('I'));
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        // Reading the rows again is what drops the ticks already made in the grid; nothing of them
        // had been written.
        Filter_VAKO028();
        SetzStatus(QLatin1Char('I'));
    });
    connect(BtnSchliessen, &QPushButton::clicked, this, [this] {
        if (mode_ == QLatin1Char('A') && !post()) return;
        dm_.GlModify = true;
        accept();
    });
    for (QPushButton* b : {BtnAendern, BtnSpeichern, BtnCancel, BtnSchliessen}) nav->addWidget(b);
    layout->addLayout(nav);

    // Read before Funktionsliste, which may close the service log-in. Open before and closed after
    // means that opening this window closed it, and the user is told so, unless creating the rows
    // failed and the error is shown instead.
    const bool dienstOffen = user.found && serviceBootstrapOpen(dm_);
    if (user.found && !Funktionsliste(dm_, user)) MessageService::error(kZugriffErstellenFehler);
    else if (dienstOffen && !serviceBootstrapOpen(dm_)) MessageService::information(dienstAnmeldungGeschlossen(dm_));
    // Has to follow Funktionsliste, otherwise the rows just created would be missing from the
    // grid.
    Vorlauf();
    resize(760, 560);
    TA_UnivScreen::Scale(this, 768);
}

void TFrm_Zugriff::Vorlauf() {
    DefDBGrid1();
    Filter_VAKO028();
    SetzStatus(QLatin1Char('I'));
}

void TFrm_Zugriff::DefDBGrid1() {
    wwDBG_VAKO028->setHorizontalHeaderLabels({QStringLiteral("PersNr"), QStringLiteral("Funktion"), QStringLiteral("Voll"),
                                              QStringLiteral("Aend"), QStringLiteral("Lesen"), QStringLiteral("Schr"),
                                              QStringLiteral("Bemerkung")});
    // Widths are in characters and are scaled by the font: at an average of 7 pixels, the 20 of
    // PersNr become 140.
    const int widths[cCount] = {20, 30, 10, 10, 10, 10, 40};
    const int unit = fontMetrics().averageCharWidth();
    for (int c = 0; c < cCount; ++c) wwDBG_VAKO028->setColumnWidth(c, widths[c] * unit);
}

void TFrm_Zugriff::Filter_VAKO028() {
    db::Rows rows;
    try {
        rows = rechteZeilen(dm_, lfdNr005_);
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
    }
    // After a failed query rows is empty, so the grid is emptied along with its read copy and the
    // two still match.
    zeilen_ = rows;
    // Setting items emits cellChanged, which must not count as input by the user.
    filling_ = true;
    wwDBG_VAKO028->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        auto* pers = textItem(r.str(QStringLiteral("PersonalNr")));
        // No column shows LfdNr, so the key travels with the first cell; zeile takes it from there
        // for the save.
        pers->setData(Qt::UserRole, r.toLongLong(QStringLiteral("LfdNr")));
        wwDBG_VAKO028->setItem(i, cPersNr, pers);
        wwDBG_VAKO028->setItem(i, cFunktion, textItem(r.str(QStringLiteral("Funktion"))));
        wwDBG_VAKO028->setItem(i, cVoll, flagItem(r.toInt(QStringLiteral("Vollzugriff"))));
        wwDBG_VAKO028->setItem(i, cAend, flagItem(r.toInt(QStringLiteral("Aendern"))));
        wwDBG_VAKO028->setItem(i, cLesen, flagItem(r.toInt(QStringLiteral("Lesen"))));
        wwDBG_VAKO028->setItem(i, cSchr, flagItem(r.toInt(QStringLiteral("Schreiben"))));
        wwDBG_VAKO028->setItem(i, cBemerkung, textItem(r.str(QStringLiteral("Bemerkung"))));
    }
    filling_ = false;
    // Only when no cell is current yet: after a save or cancel the user stays on his row.
    if (!rows.isEmpty() && wwDBG_VAKO028->currentRow() < 0) wwDBG_VAKO028->setCurrentCell(0, cFunktion);
    // Called directly, because the panel is otherwise refreshed by cellPressed, which only a mouse
    // press emits.
    Versorg_Eingabe();
}

void TFrm_Zugriff::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SetzStatus(QLatin1Char('I'));
}

void TFrm_Zugriff::SetzStatus(QChar mode) {
    mode_ = mode;
    const bool edit = mode == QLatin1Char('A');
    // Fixed when the change begins. Clicking another row moves the grid's current row, but panel
    // and save stay with this one.
    editRow_ = edit ? wwDBG_VAKO028->currentRow() : -1;
    // With no row selected there is nothing to change. The inner call has edit == false and so
    // cannot come back here.
    if (edit && editRow_ < 0) return SetzStatus(QLatin1Char('I'));
    if (edit) {
        state_.wechsle(Modus::Aendern);
        state_.geladen();
        // the panel shows the row being changed as read
        Versorg_Eingabe();
        bindung_.gelesen(editRow_ < zeilen_.size() ? gelesenesRecht(zeilen_.at(editRow_)) : GelesenerSatz{});
    } else {
        state_.verworfen();
    }
    PEingabe->setEnabled(edit);
    // flags are ticked in the grid only on the row being changed
    filling_ = true;
    // Changing an item's flags emits cellChanged as well, hence filling_ around the loop. It
    // covers all rows, so the row changed before loses its tick boxes.
    for (int r = 0; r < wwDBG_VAKO028->rowCount(); ++r)
        for (int c = cVoll; c <= cSchr; ++c) {
            QTableWidgetItem* it = wwDBG_VAKO028->item(r, c);
            it->setFlags(r == editRow_ ? it->flags() | Qt::ItemIsUserCheckable : it->flags() & ~Qt::ItemIsUserCheckable);
        }
    filling_ = false;
    if (edit) Setze_DBNav001(false, false, true, true);
    else Setze_DBNav001(true, dm_.glExtern != QLatin1String("1"), false, false);
}

// The arguments say what the mode would allow; for Ändern and Speichern the caller's rights and
// the user's level must agree as well. Close and Cancel do not depend on rights, so a way out
// remains.
void TFrm_Zugriff::Setze_DBNav001(bool close, bool edit, bool post, bool cancel) {
    BtnSchliessen->setEnabled(close);
    BtnCancel->setEnabled(cancel);
    const bool allowed = editorDarfAendern(dm_) && !ueberEigener_;
    BtnAendern->setEnabled(allowed && edit && wwDBG_VAKO028->rowCount() > 0);
    BtnSpeichern->setEnabled(allowed && post);
}

void TFrm_Zugriff::Versorg_Eingabe() {
    // While a row is being changed the panel stays with it, even if another one has become
    // current.
    const int row = mode_ == QLatin1Char('A') ? editRow_ : wwDBG_VAKO028->currentRow();
    if (row < 0) return;
    filling_ = true;
    LblFunktion->setText(wwDBG_VAKO028->item(row, cFunktion)->text());
    CBVollzugriff->setChecked(flag(wwDBG_VAKO028, row, cVoll) == 1);
    CBLesen->setChecked(flag(wwDBG_VAKO028, row, cLesen) == 1);
    CBAendern->setChecked(flag(wwDBG_VAKO028, row, cAend) == 1);
    CBSchreiben->setChecked(flag(wwDBG_VAKO028, row, cSchr) == 1);
    EdBemerkung->setText(wwDBG_VAKO028->item(row, cBemerkung)->text());
    // Cleared outright, not set back to its earlier value, so a caller that needs filling_ beyond
    // this call has to set it again.
    filling_ = false;
}

void TFrm_Zugriff::cellChanged(int row, int column) {
    // Lets through only a tick by the user in one of the four flag columns of the row being
    // changed.
    if (filling_ || row != editRow_ || column < cVoll || column > cSchr) return;
    state_.getippt();
    Versorg_Eingabe();
}

void TFrm_Zugriff::panelChanged() {
    if (filling_ || editRow_ < 0) return;
    state_.getippt();
    // Without this, each setCheckState would come back through cellChanged and refill the panel
    // before the remaining boxes were copied.
    filling_ = true;
    wwDBG_VAKO028->item(editRow_, cLesen)->setCheckState(CBLesen->isChecked() ? Qt::Checked : Qt::Unchecked);
    wwDBG_VAKO028->item(editRow_, cAend)->setCheckState(CBAendern->isChecked() ? Qt::Checked : Qt::Unchecked);
    wwDBG_VAKO028->item(editRow_, cSchr)->setCheckState(CBSchreiben->isChecked() ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

// Escape and the close box: a changed row is saved on "Ja"; a refused save has said why and keeps the window
// open. "Nein" drops the change.
void TFrm_Zugriff::reject() {
    if (mode_ == QLatin1Char('A') && state_.geaendert() && MessageService::confirm(kZugriffSpeichernFrage)) {
        if (!post()) return;
        dm_.GlModify = true;
    }
    // Dropping the change needs no undo: until post runs, it exists only in the widgets.
    QDialog::reject();
}

RechteZeile TFrm_Zugriff::zeile(int row) const {
    RechteZeile z;
    z.lfdNr = wwDBG_VAKO028->item(row, cPersNr)->data(Qt::UserRole).toLongLong();
    // Listed in the order of Rechte, not of the columns: lesen comes before aendern.
    z.rechte = {flag(wwDBG_VAKO028, row, cVoll), flag(wwDBG_VAKO028, row, cLesen), flag(wwDBG_VAKO028, row, cAend),
                flag(wwDBG_VAKO028, row, cSchr)};
    // Taken from the panel and not from the grid, so this fits only the row the panel shows; post
    // passes editRow_.
    z.bemerkung = EdBemerkung->text();
    // The read copy is attached only if index and key both match. Otherwise the save would be
    // compared with the values of a different record.
    if (row < zeilen_.size() && zeilen_.at(row).toLongLong(QStringLiteral("LfdNr")) == z.lfdNr) {
        z.gelesen = gelesenesRecht(zeilen_.at(row));
        if (row == editRow_) z.wieBeimLesen = bindung_.wieBeimLesen();
    }
    return z;
}

// True means that the caller may go on, which includes having nothing to save. On success the mode
// is still 'A'; the caller switches it or closes the window.
bool TFrm_Zugriff::post() {
    if (editRow_ < 0) return true;
    const WriteResult r = speichereRecht(dm_, zeile(editRow_));
    if (!r.ok()) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + r.message);
        return false;
    }
    // the rows as stored now are the read copy of the next change
    Filter_VAKO028();
    return true;
}

} // namespace core
