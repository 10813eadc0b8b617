// Pages 5 "Objekte", 6 "Objekt-Hinweise" and 7 "Überfällige Prüfungen" of the monitoring board, with the
// object status menu that the overdue grid opens.
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/NextPrf.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "tasks/SPP_Monitoring_Objekte.h"
#include "tasks/SPP_Monitoring_Ueber.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tasks {

using platform::MessageService;

namespace {
// The marked object's state; none when it is gone or cannot be read (the menu then stays shut).
std::optional<ObjektStatus> gelesenerStatus(core::TDataModule01& dm, const MonitorTabellen& t, int objekt) {
    // Callers get the same empty result for a missing object and for a failed read, so one test
    // covers both.
    try {
        return objektStatus(dm, t, objekt);
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}
} // namespace

// Runs when the board is created, for every user, so the main menu's overdue markers read current dates.
void TFrm_SPP_Monitoring_TMS::terminplanVervollstaendigen() {
    // The empty name stands first and is passed to NextPrf in any case. The table of a separate
    // database is added as a second entry when there is one; if finding it fails, the first run
    // still takes place.
    QStringList tabellen{QString()};
    try {
        const MonitorTabellen t = monitorTabellen(dm_, akt_extdbnr);
        if (t.eigeneDb) tabellen << t.vako017;
    } catch (const db::DbError&) {
    }
    for (const QString& tab : tabellen) {
        const core::NextPrfErgebnis e = core::NextPrf(dm_, tab);
        if (e.write.isFailed()) MessageService::error(e.write.message);
        // Kept for later: Ausgabe_Faellige shows it when the overdue page is first opened. If both
        // runs give a hint, the second one replaces the first.
        if (!e.hinweis.isEmpty()) nextPrfHinweis_ = e.hinweis;
    }
}

// Builds the page with the status choice above the object grid. It reads nothing itself; the rows
// come with SQL_Objekte.
QWidget* TFrm_SPP_Monitoring_TMS::seiteObjekte() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* box = new QGroupBox(QStringLiteral("Status"), w);
    box->setObjectName(QStringLiteral("RGStatus"));
    auto* g = new QGridLayout(box);
    RGStatus = new QButtonGroup(box);
    RGStatus->setObjectName(QStringLiteral("RGStatus"));
    const QStringList items = {QStringLiteral("0  ALLE Objekte"), QStringLiteral("1  GESPERRTE Objekte"),
                               QStringLiteral("2  VORÜBERGEHEND entfernten Objekte"), QStringLiteral("3  DAUERHAFT entfernten Objekte"),
                               QStringLiteral("4  NEUE Objekte"), QStringLiteral("5  GEÄNDERTE Objekte")};
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items.at(i), box);
        RGStatus->addButton(rb, i);
        // Fills downwards, three to a column: item 4 goes to row 1, column 1.
        g->addWidget(rb, i % 3, i / 3);   // two columns
    }
    RGStatus->button(0)->setChecked(true);
    l->addWidget(box, 0, Qt::AlignLeft);
    // 0 asks for no particular object, so after a change of status the first row is marked.
    connect(RGStatus, &QButtonGroup::idClicked, this, [this] { SQL_Objekte(0); });

    objekte_ = new core::GridModel(dm_.db(), this);
    objekte_->setColumns({{"Bezeichnung", "Platz", 40}, {"Geraet", "Objekt", 40}, {"OArt", "Art", 3}, {"OIdNr", "Id-Nr", 12},
                          {"oErstDat", "erstellt", 12, core::GridFormat::Date}, {"oAendDat", "geändert", 12, core::GridFormat::Date},
                          {"oLoeDat", "gelöscht", 12, core::GridFormat::Date}, {"install", "installiert", 12, core::GridFormat::Date},
                          {"oSperrdat", "gesperrt", 12, core::GridFormat::Date}, {"oEntfDat", "entfernt", 12, core::GridFormat::Date},
                          {"oDauerEntf", "Dauerhaft", 5}, {"oStatusInfo", "Info", 30}, {"olfdnr", "Id", 5, core::GridFormat::Text, 2, "o.olfdnr"}});
    // playgrounds bold in the text colour, objects blue
    objekte_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        if (r.toInt(QStringLiteral("OArt")) < 2) s.bold = true;
        else s.foreground = Qt::blue;
        return s;
    });
    wwDBGridObj = new QTableView(w);
    wwDBGridObj->setObjectName(QStringLiteral("wwDBGridObj"));
    core::setupGridView(wwDBGridObj, objekte_, {true, [this](int row) { objektDoppelklick(objekte_, row); }});
    // Needed beside the signal below: pressing the row that is already current changes no current
    // row, but must still mark it and close the memo.
    connect(wwDBGridObj, &QTableView::pressed, this, [this](const QModelIndex& i) { objektGewaehlt(objekte_, i.row()); });
    // a row reached with the keys is marked as a pressed one
    connect(wwDBGridObj->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (zeileGewaehlt(wwDBGridObj, i)) objektGewaehlt(objekte_, i.row());
            });
    l->addWidget(wwDBGridObj, 1);
    return w;
}

QWidget* TFrm_SPP_Monitoring_TMS::seiteHinweis() {
    auto* w = new QWidget;
    w->setToolTip(QStringLiteral("zu Objekten eingetragene Hinweise für Prüfer ansehen"));
    auto* l = new QVBoxLayout(w);
    hinweise_ = new core::GridModel(dm_.db(), this);
    hinweise_->setColumns({{"SA_1", "ObjektId", 10}, {"ObjektPlatz", "Objekt/Platz", 35}, {"Einstellung", "Mitteilung", 60},
                           {"ErstDat", "erstellt", 10, core::GridFormat::Date}, {"AendDat", "geändert", 10, core::GridFormat::Date}});
    ADVSGMitteilung = new QTableView(w);
    ADVSGMitteilung->setObjectName(QStringLiteral("ADVSGMitteilung"));
    // The row of the double click is ignored; hinweisBearbeiten works on the hint marked in
    // row_hinweis.
    core::setupGridView(ADVSGMitteilung, hinweise_, {false, [this](int) { hinweisBearbeiten(); }});
    ADVSGMitteilung->setWordWrap(true);
    // Together with word wrap this lets a long message show in full instead of being cut at one
    // line.
    ADVSGMitteilung->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // a hint pressed, reached with the keys or chosen after a read is the marked one (once: a hint
    // without number says so once)
    connect(ADVSGMitteilung->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (zeileGewaehlt(ADVSGMitteilung, i)) hinweisGewaehlt(i.row());
    });
    l->addWidget(ADVSGMitteilung, 1);
    return w;
}

// Builds the overdue page: like the object page, but with a context menu for the object's status
// and room for the kind grid.
QWidget* TFrm_SPP_Monitoring_TMS::seiteUeber() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    ueber_ = new core::GridModel(dm_.db(), this);
    // the schedule has its own Gruppe and LfdNr: the titles sort by the playground's
    ueber_->setColumns({{"Gruppe", "Platz-Nr", 5, core::GridFormat::Text, 2, "o.Gruppe"},
                        {"LfdNr", "Objekt-Nr", 5, core::GridFormat::Text, 2, "o.LfdNr"}, {"oArt", "Art", 3}, {"ObjektBezeichnung", "Platz", 40},
                        {"PruefArt", "Prüf-Art", 20}, {"PruefAbstand", "-Abstand", 5}, {"Einheit", "Einheit", 15},
                        {"LetztPrf", "letzte ", 15, core::GridFormat::Date}, {"NextPrf", "nächste Prüfung", 15, core::GridFormat::Date}});
    wwDBGUeberfaellig = new QTableView(w);
    wwDBGUeberfaellig->setObjectName(QStringLiteral("wwDBGUeberfaellig"));
    core::setupGridView(wwDBGUeberfaellig, ueber_, {true, [this](int row) { objektDoppelklick(ueber_, row); }});
    connect(wwDBGUeberfaellig, &QTableView::pressed, this, [this](const QModelIndex& i) { objektGewaehlt(ueber_, i.row()); });
    connect(wwDBGUeberfaellig->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (zeileGewaehlt(wwDBGUeberfaellig, i)) objektGewaehlt(ueber_, i.row());
            });
    wwDBGUeberfaellig->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is in coordinates of the viewport and not of the whole view, so the row is looked
    // up and the menu placed by way of the viewport.
    connect(wwDBGUeberfaellig, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = wwDBGUeberfaellig->indexAt(p);
        if (!i.isValid()) return;
        // Must come before statusMenue, which reads the status of akt_objekt; otherwise the menu
        // would belong to the row marked earlier.
        objektGewaehlt(ueber_, i.row());
        if (QMenu* m = statusMenue()) m->exec(wwDBGUeberfaellig->viewport()->mapToGlobal(p));
    });
    // the kind grid of the order selection comes here when the page is shown (auswahlEinsetzen)
    ueberArten_ = new QVBoxLayout;
    l->addLayout(ueberArten_);
    l->addWidget(wwDBGUeberfaellig, 1);
    return w;
}

// Reads the objects for the chosen status and period and marks one of them: the object ObjektNr if
// it is listed, else the first. After a failed read it stops with a message and leaves the marks
// and counts as they were.
void TFrm_SPP_Monitoring_TMS::SQL_Objekte(int ObjektNr) {
    ObjekteAuswahl a;
    a.status = RGStatus->checkedId();
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.akt_kunde = akt_kunde;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = objekte_->setQuery(objekteAbfrage(dm_, tabellen_, a));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Objekte können nicht gelesen werden!"));
    }
    // Reached after an exception too, because the catch above ends normally; so the wait cursor is
    // gone before the message below.
    QGuiApplication::restoreOverrideCursor();
    if (!ok) return MessageService::error(kObjekteFehler);
    lblerg_1->clear();
    // total() is the count of the query, while rowCount() gives the rows the model holds right
    // now.
    lblerg_2->setText(QString::number(objekte_->total()));
    wwDBNavigator1Liste->setEnabled(objekte_->rowCount() > 0);
    int zeile = 0;
    if (ObjektNr > 0) {
        // The loop sees just the rows already loaded, so the rest is fetched first. Asked for 17
        // and found in row 3, zeile becomes 3; if 17 is not listed it stays 0.
        objekte_->fetchAll();
        for (int i = 0; i < objekte_->rowCount(); ++i)
            if (objekte_->row(i).toInt(QStringLiteral("LfdNr")) == ObjektNr) {
                zeile = i;
                break;
            }
    }
    // the row shown current is the marked object
    akt_objekt = akt_spp = 0;
    if (objekte_->rowCount() > 0) {
        wwDBGridObj->selectRow(zeile);
        // Called directly as well, since selectRow need not change the current row and then sends
        // no signal.
        objektGewaehlt(objekte_, zeile);
    }
    wwDBGridObj->show();
}

// Reads the hints, shows their number and returns it, or 0 after a failed read. A hint is selected
// only if ObjektNr is given and listed; unlike on the object pages, the first row does not step
// in.
int TFrm_SPP_Monitoring_TMS::Versorg_TSOHinweis(int ObjektNr) {
    // no hint is marked until one is chosen: the object of the page before is none of them
    row_hinweis = -1;
    akt_objekt = akt_spp = 0;
    int anzahl = 0;
    QString fehler;
    bool ok = false;
    try {
        ok = hinweise_->setQuery(hinweisAbfrage(dm_, tabellen_, akt_kunde), &fehler);
        // The count is a read of its own; if it fails, the whole load counts as failed, even
        // though the grid was filled.
        if (ok) anzahl = hinweisAnzahl(dm_);
    } catch (const db::DbError&) {
        ok = false;
    }
    if (!ok) {
        // Empties the grid, so that no hints of an earlier read stay next to the error.
        hinweise_->clear();
        MessageService::error(kHinweisLeseFehler);
        return 0;
    }
    lblerg_1->setText(QString::number(anzahl));
    if (ObjektNr > 0) {
        hinweise_->fetchAll();
        const int zeile = hinweisZeile(hinweise_->rows(), ObjektNr);
        // The selection change leads to hinweisGewaehlt, which sets the marks again that were
        // cleared above.
        if (zeile >= 0) ADVSGMitteilung->selectRow(zeile);
    }
    ADVSGMitteilung->show();
    return anzahl;
}

// Reads the overdue inspections for the chosen kinds as of today; the period of the board plays no
// part. Marking a row works as in SQL_Objekte.
void TFrm_SPP_Monitoring_TMS::Ausgabe_Faellige(int ObjektNr) {
    if (b_ueberfirst) {
        // Cleared before the message opens, so the hint comes up once per board even if the page
        // is searched again in the meantime.
        b_ueberfirst = false;
        if (!nextPrfHinweis_.isEmpty()) MessageService::information(nextPrfHinweis_);
    }
    UeberAuswahl a;
    a.heute = QDate::currentDate();
    a.akt_kunde = akt_kunde;
    if (!prfArten().alle()) a.arten = prfArten().gewaehlt();   // none chosen: every kind
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = ueber_->setQuery(ueberAbfrage(dm_, tabellen_, a));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die überfälligen Prüfungen können nicht gelesen werden!"));
    }
    // As in SQL_Objekte, this is reached after a failed read too and precedes the message.
    QGuiApplication::restoreOverrideCursor();
    if (!ok) return MessageService::error(kUeberFehler);
    lblerg_1->clear();
    lblerg_2->setText(QString::number(ueber_->total()));
    wwDBNavigator1Liste->setEnabled(ueber_->rowCount() > 0);
    // the row shown current is the marked object: the one asked for when it is listed, else the first
    akt_objekt = akt_spp = 0;
    int zeile = 0;
    if (ObjektNr > 0) {
        // Needed so that an object further down is found and not mistaken for one that is not
        // listed.
        ueber_->fetchAll();
        for (int i = 0; i < ueber_->rowCount(); ++i)
            if (ueber_->row(i).toInt(QStringLiteral("LfdNr")) == ObjektNr) {
                zeile = i;
                break;
            }
    }
    if (ueber_->rowCount() > 0) {
        wwDBGUeberfaellig->selectRow(zeile);
        objektGewaehlt(ueber_, zeile);
    }
    wwDBGUeberfaellig->show();
}

// Marks the object of a row for both object grids, so the queries of both must deliver LfdNr and
// Gruppe.
void TFrm_SPP_Monitoring_TMS::objektGewaehlt(const core::GridModel* m, int row) {
    // Stands before the range check: the memo closes even if the row is invalid, while the marks
    // then stay as they are.
    PMemo1->hide();
    if (row < 0 || row >= m->rowCount()) return;
    const db::Row& r = m->row(row);
    akt_objekt = r.toInt(QStringLiteral("LfdNr"));
    akt_spp = r.toInt(QStringLiteral("Gruppe"));
}

void TFrm_SPP_Monitoring_TMS::objektDoppelklick(const core::GridModel* m, int row) {
    // With an external database number set, the object administration is not opened from here. The
    // row is checked again because it indexes the model directly.
    if (!akt_extdbnr.isEmpty() || row < 0 || row >= m->rowCount()) return;
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Objekte-Vw"), false)) return;
    // Marked first, since objektVw takes no argument and the row would otherwise not reach it.
    objektGewaehlt(m, row);
    objektVw();
}

// Marks the hint of a row. A row with a blank SA_1 changes nothing, so the earlier marks stay.
void TFrm_SPP_Monitoring_TMS::hinweisGewaehlt(int row) {
    if (row < 0 || row >= hinweise_->rowCount()) return;
    const db::Row& r = hinweise_->row(row);
    if (r.str(QStringLiteral("SA_1")).trimmed().isEmpty()) return;
    if (r.isNull(QStringLiteral("LfdNr_VAKO010"))) {
        MessageService::error(kHinweisNummerFehler);
        // With 0 here hinweisBearbeiten refuses to open, so no hint can be edited without its
        // object number.
        akt_objekt = 0;
        return;
    }
    akt_objekt = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    akt_spp = r.toInt(QStringLiteral("Gruppe"));
    row_hinweis = row;
}

// Opens the marked hint and reads the list again afterwards, so a changed text shows at once and
// the same object is selected again.
void TFrm_SPP_Monitoring_TMS::hinweisBearbeiten() {
    if (akt_objekt == 0) return MessageService::information(kKeineMitteilung);
    // A copy and not a reference, and an empty row if nothing valid is marked, so the model may
    // change while the window is open.
    const db::Row r = row_hinweis >= 0 && row_hinweis < hinweise_->rowCount() ? hinweise_->row(row_hinweis) : db::Row();
    // Held locally because the reload sets akt_objekt back to 0; the window and the reload thus
    // use the same number.
    const int objekt = akt_objekt;
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_HinweisVw"), QStringLiteral("Objekt-Hinweis"), {"u_objnr", "u_text", "u_objekt"},
                                {objekt, r.str(QStringLiteral("Einstellung")), r.str(QStringLiteral("ObjektPlatz"))}});
    Versorg_TSOHinweis(objekt);
}

// Returns the menu for the marked object, or null if its status cannot be read. The menu is built
// once and owned by the board; only what is enabled is worked out anew at each call.
QMenu* TFrm_SPP_Monitoring_TMS::statusMenue() {
    const std::optional<ObjektStatus> o = gelesenerStatus(dm_, tabellen_, akt_objekt);
    if (!o) return nullptr;
    if (!PopupObjekte) {
        PopupObjekte = new QMenu(this);
        PopupObjekte->setObjectName(QStringLiteral("PopupObjekte"));
        PopupObjekte->addAction(QStringLiteral("Bitte wählen Sie eine Aktion:"))->setEnabled(false);
        PopupObjekte->addSeparator();
        const std::pair<int, QString> eintraege[] = {{2, QStringLiteral("Rücksetzen \"ENTFERNT\"")},
                                                     {3, QStringLiteral("Rücksetzen nur KZ \"DAUERHAFT\" ")},
                                                     {4, QStringLiteral("Setzen KZ \"DAUERHAFT\" ")},
                                                     {5, QStringLiteral("Setzen \"ENTFERNT\"")},
                                                     {6, QStringLiteral("Setzen \"ENTFERNT\"+\"Dauerhaft\"")}};
        for (const auto& [code, text] : eintraege) {
            // The init capture is needed because C++17 does not let a lambda capture a structured
            // binding by its plain name. Storing the code in the action as well lets the loop
            // below match it against the allowed ones.
            QAction* a = PopupObjekte->addAction(text, this, [this, code = code] { Aend_ObjStatus(code); });
            a->setData(code);
        }
        PopupObjekte->addSeparator();
        // Has neither handler nor code: choosing it just closes the menu.
        PopupObjekte->addAction(QStringLiteral("Zurück, ohne Aktion "));
    }
    const QList<int> an = statusAktionen(*o);
    for (QAction* a : PopupObjekte->actions())
        if (a->data().isValid()) a->setEnabled(an.contains(a->data().toInt()));
    return PopupObjekte;
}

// Carries out one entry of the status menu: read, ask, write, search again. code is the number
// stored with the entry, 5 for "ENTFERNT" for example.
void TFrm_SPP_Monitoring_TMS::Aend_ObjStatus(int code) {
    // Read again and not taken over from the menu, since the object may have changed while the
    // menu stood open. The question and the write then rest on this one state.
    const std::optional<ObjektStatus> o = gelesenerStatus(dm_, tabellen_, akt_objekt);
    if (!o) return;
    const QString frage = statusFrage(*o, code);
    // An empty question means there is nothing to ask for this state and code; it ends like a no,
    // without a write or a search.
    if (frage.isEmpty() || !MessageService::confirm(frage)) return MessageService::information(kKeineAenderung);
    const core::WriteResult w = aendObjStatus(dm_, tabellen_, *o, code);
    if (w.ok()) MessageService::information(statusGeaendert(*o));
    else MessageService::error(w.message);
    // Runs after a failed write as well, so the grid shows what the database really holds.
    Start_Suche();
}

} // namespace tasks
