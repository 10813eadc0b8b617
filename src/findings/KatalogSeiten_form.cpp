/*
 * Builds the widgets that several catalogue windows have in common and carries out the actions
 * behind them, as free functions that keep no window state. A window calls the building functions
 * once, keeps the pointers they hand back and passes them in again whenever a status, a document
 * list or an export has to be shown. Rows stay with the caller: the functions here read them, put
 * them on screen or return a pointer into them. Other windows are opened through the window
 * registry, with the class number handed over as a named argument. Where code changes a selection
 * itself, the widget's signals are blocked, so the window does not take it for a user's choice.
 */
#include "findings/KatalogSeiten_form.h"

#include <QSignalBlocker>
#include <QTimer>

#include "core/Befugnis.h"
#include "core/DokumentAblage.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/WindowRegistry.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "platform/DateiName.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace findings {

namespace {
const QList<core::GridColumn>& dokumentSpalten() {
    // The order here is the column order on screen: the header labels and the cell filling both
    // walk this list, so a column added here appears in both. The first text of an entry is the
    // field read from the row, the second the heading, as with DateiName and "Datei-Name".
    static const QList<core::GridColumn> s = {{QStringLiteral("Art"), QStringLiteral("Art"), 15},
                                              {QStringLiteral("Datum"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                                              {QStringLiteral("Titel"), QStringLiteral("Titel"), 50},
                                              {QStringLiteral("DateiName"), QStringLiteral("Datei-Name"), 25}};
    return s;
}
} // namespace

// The pointers are passed by reference because the function creates the buttons and the window
// needs them afterwards. Once `leiste` belongs to a widget, that widget is the parent of the
// buttons and deletes them.
void katalogKnoepfe(QHBoxLayout* leiste, QPushButton*& ende, QPushButton*& hoeher, QPushButton*& tiefer, QPushButton*& neu,
                    QPushButton*& aendern, QPushButton*& speichern, QPushButton*& loeschen, QPushButton*& cancel) {
    ende = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("Ende"), QStringLiteral("Verarbeitung verlassen, zurück ins Menu"));
    hoeher = core::knopf(QStringLiteral("wwDBNav1Hoeher"), QStringLiteral("höher"), QStringLiteral("zurück zur höheren  Ebene gehen"));
    tiefer = core::knopf(QStringLiteral("wwDBNav1Tiefer"), QStringLiteral("tiefer"), QStringLiteral("In die nächste Ebene gehen"));
    neu = core::knopf(QStringLiteral("wwDBNav1Insert"), QStringLiteral("Neu"));
    aendern = core::knopf(QStringLiteral("wwDBNav1Edit"), QStringLiteral("Ändern"));
    speichern = core::knopf(QStringLiteral("wwDBNav1Post"), QStringLiteral("SPEICHERN"));
    loeschen = core::knopf(QStringLiteral("wwDBNav1Delete"), QStringLiteral("Löschen"));
    cancel = core::knopf(QStringLiteral("wwDBNav1Cancel"), QStringLiteral("Cancel"));
    for (QPushButton* b : {ende, hoeher, tiefer, neu, aendern, speichern, loeschen, cancel}) leiste->addWidget(b);
}

void katalogSuche(QVBoxLayout* links, QLineEdit*& suche, QLabel*& titel) {
    auto* such = new QHBoxLayout;
    suche = core::edit(QStringLiteral("EdSuche"));
    such->addWidget(core::label(QStringLiteral("Suche:")));
    such->addWidget(suche);
    links->addLayout(such);
    titel = core::label(QString(), QStringLiteral("LblTitel"));
    links->addWidget(titel);
}

bool katalogKarteikarte(QWidget* parent, core::TDataModule01& dm, int katalog, const QString& vu2, const QString& vu3,
                        const QString& zuordnung) {
    // The right is checked before anything is written, so a refusal leaves the transfer strings in
    // dm.paths as they were.
    if (!core::Funktions_Zugriff(dm, QStringLiteral("Karteikarte"), false)) return false;
    // The transfer strings are shared through dm, so they are set before the window opens; those
    // not given are emptied, or the card could pick up values left by an earlier call.
    dm.paths.VuString2 = vu2;
    dm.paths.VuString3 = vu3;
    dm.paths.VuString4.clear();
    dm.paths.VuString6.clear();
    dm.paths.VuString9.clear();
    // Names and values are matched by position: `katalog` is the fifth value and so arrives as
    // u_lfdnr030. An argument added to one list needs its partner at the same place in the other.
    core::WindowRegistry::open(parent, dm,
                               core::WindowCall{QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                                {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061",
                                                 "u_btnwkz", "u_vorlage", "u_gesamt", "u_zuordnung"},
                                                {0, 0, 0, 0, katalog, 0, QStringLiteral("11111111110"), QString(), QStringLiteral("0"),
                                                 zuordnung}});
    return true;
}

void katalogDokumentenVw(QWidget* parent, core::TDataModule01& dm, int katalog, bool mitKunde, const QString& zuordnung) {
    // Again paired by position, fourteen names to fourteen values: `katalog` is the sixth and
    // arrives as u_030. Without `mitKunde` the customer number is passed as 0.
    core::WindowRegistry::open(parent, dm,
                               core::WindowCall{QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten-Verwaltung"),
                                                {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr",
                                                 "ueb_dokart", "ueb_titel", "Berecht", "u_zuordnung"},
                                                {true, mitKunde ? dm.GlLfdNr001 : 0, 0, 0, 0, katalog, 0, 0, 0, QString(), QString(),
                                                 QString(), core::dokumentRechte(dm), zuordnung}});
}

QString katalogStil(bool gesperrt) {
    // The value at the end of the line is the same colour with its bytes in the order blue, green,
    // red.
    return gesperrt ? QStringLiteral("background: #F2F9FF;") : QStringLiteral("background: #FFFFFF;");   // $FFF9F2
}

void katalogSperren(QWidget* w, bool gesperrt) {
    core::nurLesen(w, gesperrt);
    w->setStyleSheet(katalogStil(gesperrt));
}

void katalogStatus(QLabel* feld, QChar status, int ebene, QPushButton* hoeher, QPushButton* tiefer, QPushButton* neu,
                   QPushButton* aendern, QPushButton* speichern, QPushButton* loeschen, QPushButton* cancel, QLineEdit* suche) {
    // Example: 'B' on level 0 enables new, edit, down and search, while save, cancel, delete and
    // up are off. 'E' enables just save, cancel and delete; any other status just save and cancel.
    const bool info = status == QLatin1Char('B');
    const bool edit = status == QLatin1Char('E');
    feld->setText(info ? QStringLiteral("INFO") : edit ? QStringLiteral("ÄNDERN") : QStringLiteral("NEU"));
    feld->setStyleSheet(info ? QStringLiteral("color: black;") : edit ? QStringLiteral("color: green;") : QStringLiteral("color: blue;"));
    neu->setEnabled(info);
    aendern->setEnabled(info);
    speichern->setEnabled(!info);
    cancel->setEnabled(!info);
    // Deleting is possible only while a class is open for editing, so neither a class merely shown
    // nor one not yet saved can be deleted from here.
    loeschen->setEnabled(edit);
    tiefer->setEnabled(info && ebene == 0);
    hoeher->setEnabled(info && ebene == 1);
    suche->setEnabled(info);
}

const db::Row* katalogZeile(const QListWidget* liste, const db::Rows& rows) {
    const int i = liste->currentRow();
    // currentRow() is -1 when nothing is selected, and the upper bound covers a list longer than
    // `rows`. The result points into `rows`, so it must not be used after those rows are reloaded
    // or changed.
    return i >= 0 && i < rows.size() ? &rows.at(i) : nullptr;
}

void katalogDokumentOeffnen(core::TDataModule01& dm, const QString& dateiName) { core::dokumentZeigen(dm, dateiName); }

KatalogDokumentSeite katalogDokumentSeite() {
    KatalogDokumentSeite d;
    // The page has no parent yet; it belongs to the caller until it is put into a tab or layout.
    // The widgets added to its layout below become its children.
    d.seite = new QWidget;
    auto* v = new QVBoxLayout(d.seite);
    d.BtnDokVw = core::knopf(QStringLiteral("BtnDokVw"), QStringLiteral("Dokumenten-Vw"));
    d.CBGesamt = core::box(QStringLiteral("CBGesamt"), QStringLiteral("  Dokumente der gesamten Klasse"));
    d.CBGesamt->setToolTip(QStringLiteral("Dokumente der gesamten Klasse mit anzeigen"));
    d.DBG091 = new QTableWidget(0, int(dokumentSpalten().size()));
    d.DBG091->setObjectName(QStringLiteral("DBG091"));
    QStringList titel;
    for (const core::GridColumn& c : dokumentSpalten()) titel << c.title;
    d.DBG091->setHorizontalHeaderLabels(titel);
    d.DBG091->setSelectionBehavior(QAbstractItemView::SelectRows);
    d.DBG091->setSelectionMode(QAbstractItemView::SingleSelection);
    d.DBG091->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d.DBG091->verticalHeader()->hide();
    d.LblKeineDok = core::label(QStringLiteral("Keine Dokumente zum Stammsatz vorhanden"), QStringLiteral("LblKeineDok"));
    v->addWidget(d.BtnDokVw);
    v->addWidget(d.CBGesamt);
    v->addWidget(d.LblKeineDok);
    v->addWidget(d.DBG091, 1);
    return d;
}

void zeigeKatalogDokumente(const KatalogDokumentSeite& s, const db::Rows& dokumente) {
    const QList<core::GridColumn>& spalten = dokumentSpalten();
    {
        // Resizing the table and moving its current cell would announce selection changes while
        // the rows are only half filled. The inner block ends the blocking before the visibility
        // is switched.
        const QSignalBlocker b(s.DBG091);
        s.DBG091->setRowCount(int(dokumente.size()));
        for (int r = 0; r < dokumente.size(); ++r)
            for (int c = 0; c < spalten.size(); ++c)
                s.DBG091->setItem(r, c, new QTableWidgetItem(core::gridText(dokumente.at(r).value(spalten.at(c).field), spalten.at(c))));
        // Row -1 leaves the table without a current cell when there are no documents.
        s.DBG091->setCurrentCell(dokumente.isEmpty() ? -1 : 0, 0);
    }
    s.DBG091->setVisible(!dokumente.isEmpty());
    s.LblKeineDok->setVisible(dokumente.isEmpty());
}

KatalogVerwendungSeite katalogVerwendungSeite(core::GridModel* modell, const std::function<void(int)>& doppelklick) {
    KatalogVerwendungSeite u;
    u.seite = new QWidget;
    auto* v = new QVBoxLayout(u.seite);
    u.LblVerwKopf = core::label(QStringLiteral("   Nachweisliste für  "), QStringLiteral("LblVerwKopf"));
    u.LblIdNr = core::label(QString(), QStringLiteral("LblIdNr"));
    u.lblanzverwendung2 = core::label(QString(), QStringLiteral("lblanzverwendung2"));
    u.BtnExport = core::knopf(QStringLiteral("BtnExport"), QStringLiteral("Export"));
    u.PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    u.PHinweis->setStyleSheet(QStringLiteral("background: #FFFFB7;"));   // $B7FFFF
    u.wwDBGVerwendung = new QTableView;
    u.wwDBGVerwendung->setObjectName(QStringLiteral("wwDBGVerwendung"));
    core::setupGridView(u.wwDBGVerwendung, modell, {.activated = doppelklick});
    // The casts give the list one common element type; labels and a button mixed could not be
    // deduced in a braced list.
    for (QWidget* w : {static_cast<QWidget*>(u.LblVerwKopf), static_cast<QWidget*>(u.LblIdNr), static_cast<QWidget*>(u.lblanzverwendung2),
                       static_cast<QWidget*>(u.BtnExport), static_cast<QWidget*>(u.PHinweis)})
        v->addWidget(w);
    v->addWidget(u.wwDBGVerwendung, 1);
    return u;
}

void katalogExport(const KatalogVerwendungSeite& u, const std::function<core::WriteResult(QString* pfad)>& exportiere) {
    u.PHinweis->setText(kExportWirdErstellt);
    u.PHinweis->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The export runs on this thread and holds up painting, so pending events are handled now;
    // otherwise the hint might not be drawn before the work is over.
    QApplication::processEvents();
    QString pfad;
    const core::WriteResult r = exportiere(&pfad);
    // Cursor and hint are reset before the message, so the user does not answer it under an
    // hourglass.
    QApplication::restoreOverrideCursor();
    u.PHinweis->hide();
    if (r.ok()) platform::MessageService::warning(exportMeldung(pfad));
    else platform::MessageService::error(r.message);
    // The view may have no model or an empty one, and then there is no first row to select.
    if (u.wwDBGVerwendung->model() && u.wwDBGVerwendung->model()->rowCount() > 0) u.wwDBGVerwendung->selectRow(0);
}

void katalogZeileZurueck(QObject* ctx, QListWidget* liste, const db::Rows* zeilen, int lfdNr) {
    // The rows are held as a pointer and searched anew at each run, so the delayed run sees the
    // list as it is then. `zeilen` and `liste` must therefore live at least as long as `ctx`,
    // whose destruction cancels the timer. If no row has `lfdNr`, the selection stays where it is.
    const auto zurueck = [liste, zeilen, lfdNr] {
        for (int i = 0; i < int(zeilen->size()) && i < liste->count(); ++i)
            if (zeilen->at(i).toInt(QStringLiteral("LfdNr")) == lfdNr) {
                // Without the blocker, setting the row back would itself count as a row change and
                // start the window's handling of it again.
                const QSignalBlocker b(liste);
                liste->setCurrentRow(i);
            }
    };
    zurueck();
    // a mouse press selects its row after announcing it; put the selection back once more then
    QTimer::singleShot(0, ctx, zurueck);
}

} // namespace findings
