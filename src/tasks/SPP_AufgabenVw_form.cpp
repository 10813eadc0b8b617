/*
 * Runs the window that lists findings or tasks by object. Choosing an output kind sets modus_, the
 * columns and the visible panels and then searches; each later change of a selection leads to
 * Suche, which reads the controls through auswahl and hands the matching query to the grid model.
 * A click on a row stores its object in the data module, opens the editor and then refreshes that
 * row. Whenever the window becomes active, Vorlauf resets the selections but leaves mode and list
 * alone, so the controls may describe something other than the rows shown.
 */
#include "tasks/SPP_AufgabenVw_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_form.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tasks {

namespace {
using platform::MessageService;

// A titled group of radio buttons, ids in item order, none checked.
QButtonGroup* gruppe(QWidget* owner, QGroupBox*& box, const QString& name, const QString& titel, const QStringList& items) {
    // box is an output parameter: the caller needs the frame for showing and hiding, and the
    // returned group for the ids.
    box = new QGroupBox(titel, owner);
    box->setObjectName(QStringLiteral("P_") + name);
    auto* l = new QVBoxLayout(box);
    auto* g = new QButtonGroup(box);
    g->setObjectName(name);
    for (const QString& t : items) {
        auto* rb = new QRadioButton(t, box);
        // The group's size before the button is added serves as number and id alike, so the first
        // button of RG_Prf_Art is named RG_Prf_Art0 and has id 0. The queries rely on these ids,
        // so the order of the items is part of their meaning.
        rb->setObjectName(name + QString::number(g->buttons().size()));
        l->addWidget(rb);
        g->addButton(rb, g->buttons().size());
    }
    return g;
}

// Sets a choice from code without the group's signals, so no search starts. The group is
// exclusive, so the button checked before is released; an id without a button changes nothing.
void waehle(QButtonGroup* g, int id) {
    const QSignalBlocker b(g);
    if (QAbstractButton* rb = g->button(id)) rb->setChecked(true);
}
} // namespace

TFrm_SPP_AufgabenVw::TFrm_SPP_AufgabenVw(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm) {
    setObjectName(kAufgabenVwWindow);
    setWindowTitle(QStringLiteral("VAKO   AUFGABEN - Verwaltung"));
    // Has to come before Vorlauf, which uses the controls created here.
    buildUi();
    // room for the list's columns; the layout alone would shrink the window to the panels above it
    resize(1000, 680);
    core::TA_UnivScreen::Scale(this, 768);
    Vorlauf();
}

void TFrm_SPP_AufgabenVw::registerWindow() {
    core::WindowRegistry::add(kAufgabenVwWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        // The dialog lives on the stack for the length of exec(), whose result is the window's
        // result.
        TFrm_SPP_AufgabenVw f(dm, parent);
        return f.exec();
    });
}

void TFrm_SPP_AufgabenVw::buildUi() {
    auto* main = new QVBoxLayout(this);
    auto* wkz = new QHBoxLayout;
    auto* beenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("&Beenden"));
    auto* bericht = core::knopf(QStringLiteral("BtnBericht"), QStringLiteral("&Drucken"), QStringLiteral("Bericht/e ausgeben"));
    auto* suche = core::knopf(QStringLiteral("BtnSuche"), QStringLiteral("&Suche ausführen"),
                              QStringLiteral("Selektion anwenden, betreffende Spielplätze suchen"));
    for (QPushButton* b : {beenden, bericht, suche}) wkz->addWidget(b);
    wkz->addStretch();
    main->addLayout(wkz);
    connect(beenden, &QPushButton::clicked, this, &QDialog::reject);
    connect(bericht, &QPushButton::clicked, this, &TFrm_SPP_AufgabenVw::drucken);
    connect(suche, &QPushButton::clicked, this, &TFrm_SPP_AufgabenVw::Suche);

    auto* sel = new QHBoxLayout;
    QGroupBox *ausgabe = nullptr, *prfArt = nullptr, *prfErg = nullptr, *prfDatum = nullptr, *status = nullptr;
    RG_AusgabeArt = gruppe(this, ausgabe, QStringLiteral("RG_AusgabeArt"), QStringLiteral("Ausgabe nach"),
                           {QStringLiteral("  Überprüfungen"), QStringLiteral("  Aufgaben")});
    RG_Prf_Art = gruppe(this, prfArt, QStringLiteral("RG_Prf_Art"), QStringLiteral("Überprüfungs-Art:"),
                        {QStringLiteral("0    ALLE Kontroll-Arten"), QStringLiteral("1    Routine-Kontrollen"),
                         QStringLiteral("2    Quartals-Kontrollen"), QStringLiteral("3    Haupt-Untersuchung")});
    RG_Prf_Erg = gruppe(this, prfErg, QStringLiteral("RG_Prf_Erg"), QStringLiteral("Ausgabe:"),
                        {QStringLiteral("0   Alle  durchgeführte Überprüfungen"), QStringLiteral("1   Nur Überprüfungen mit Mängeln"),
                         QStringLiteral("2   Fällige Überprüfungen")});
    RG_PrfDatum = gruppe(this, prfDatum, QStringLiteral("RG_PrfDatum"), QStringLiteral("Prüfdatum"),
                         {QStringLiteral("nur angegebener Zeitraum"), QStringLiteral("Heute bis 1 Jahr zurück"),
                          QStringLiteral("gesamte dokumentierte Historie")});
    RG_AufgabenStatus = gruppe(this, status, QStringLiteral("RG_AufgabenStatus"), QStringLiteral("Aufgaben-Erstellung:"),
                               {QStringLiteral("ALLE Aufgaben im Zeitraum"), QStringLiteral("alle OFFENEN Aufgaben im Zeitraum"),
                                QStringLiteral("alle ERLEDIGTEN Aufgaben im Zeitraum")});
    // Replaces the names gruppe gave the frames, such as P_RG_AusgabeArt.
    ausgabe->setObjectName(QStringLiteral("P_Ausgabe_Art"));
    prfArt->setObjectName(QStringLiteral("P_Prf_Art"));
    prfErg->setObjectName(QStringLiteral("P_Sel_Pruefungen"));
    prfDatum->setObjectName(QStringLiteral("P_Umfang_Pruefungen"));
    status->setObjectName(QStringLiteral("P_Status_Aufgaben"));
    P_Prf_Art = prfArt;
    P_Sel_Pruefungen = prfErg;
    P_Umfang_Pruefungen = prfDatum;
    P_Status_Aufgaben = status;
    P_Datum = new QWidget(this);
    P_Datum->setObjectName(QStringLiteral("P_Datum"));
    auto* dl = new QVBoxLayout(P_Datum);
    DTP_Von = new core::DatumFeld(QStringLiteral("DTP_Von"), P_Datum);
    DTP_Bis = new core::DatumFeld(QStringLiteral("DTP_Bis"), P_Datum);
    dl->addWidget(core::label(QStringLiteral("von")));
    dl->addWidget(DTP_Von);
    dl->addWidget(core::label(QStringLiteral("bis   (einschliesslich)")));
    dl->addWidget(DTP_Bis);
    // The casts give the list one element type; group boxes and a plain widget together would not
    // deduce one.
    for (QWidget* w : {static_cast<QWidget*>(ausgabe), static_cast<QWidget*>(prfArt), static_cast<QWidget*>(status),
                       static_cast<QWidget*>(prfErg), static_cast<QWidget*>(prfDatum), P_Datum})
        sel->addWidget(w);
    sel->addStretch();
    main->addLayout(sel);

    P_Hinweis = core::label(kVwKeineDaten, QStringLiteral("P_Hinweis"));
    P_Hinweis->setStyleSheet(QStringLiteral("background:#FFFFB7"));
    main->addWidget(P_Hinweis);

    liste_ = new core::GridModel(dm_.db(), this);
    liste_->setBandField(QStringLiteral("LfdNr_VAKO010"));
    // Called by the model for its cells, so modus_ is read at that moment and the light follows
    // the mode: OrdnungsNr for tasks, Fehlerklasse for findings. Only the first column gets the
    // icon.
    liste_->setStyleHook([this](const db::Row& r, int, int col) {
        core::GridStyle s;
        if (col == 0)
            s.icon = playgrounds::ampelBild(playgrounds::ampelStufe(
                QLatin1Char('D'), r.toInt(modus_ == VwModus::Aufgaben ? QStringLiteral("OrdnungsNr") : QStringLiteral("Fehlerklasse")), {},
                {}, {}));
        return s;
    });
    dxDBTreeView1 = new QTableView(this);
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    core::setupGridView(dxDBTreeView1, liste_);
    connect(dxDBTreeView1, &QTableView::clicked, this, [this](const QModelIndex& i) { zeileGewaehlt(i.row()); });
    main->addWidget(dxDBTreeView1, 1);

    // idClicked comes from a user's click and not from setChecked, so the waehle call inside
    // setAusgabeArt does not lead back here.
    connect(RG_AusgabeArt, &QButtonGroup::idClicked, this, &TFrm_SPP_AufgabenVw::setAusgabeArt);
    for (QButtonGroup* g : {RG_Prf_Art, RG_Prf_Erg})
        connect(g, &QButtonGroup::idClicked, this, [this] {
            P_Hinweis->hide();
            Suche();
        });
    connect(RG_AufgabenStatus, &QButtonGroup::idClicked, this, [this](int id) {
        P_Hinweis->hide();
        // The period is offered for open and done tasks and hidden for all tasks.
        P_Datum->setVisible(id == VwOffen || id == VwErledigt);
        Suche();
    });
    connect(RG_PrfDatum, &QButtonGroup::idClicked, this, [this](int id) {
        P_Hinweis->hide();
        const QDate heute = QDate::currentDate();
        // Without the blockers each setDatum could start a search of its own, the first with only
        // one of the two dates changed. This way the single Suche at the end sees both.
        const QSignalBlocker a(DTP_Von), b(DTP_Bis);
        if (id == 0 || id == 1) {
            // Id 0 starts with today on both sides, id 1 spans today minus 365 days to today; id 2
            // leaves the dates as they were and only hides them.
            DTP_Von->setDatum(id == 0 ? heute : heute.addDays(-365));
            DTP_Bis->setDatum(heute);
        }
        P_Datum->setVisible(id != 2);
        Suche();
    });
    for (core::DatumFeld* d : {DTP_Von, DTP_Bis}) {
        d->setPflicht(true);
        connect(d, &core::DatumFeld::datumGeaendert, this, [this] {
            P_Hinweis->hide();
            Suche();
        });
    }
}

void TFrm_SPP_AufgabenVw::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Activation also happens on return from another window, not just on first showing. The test
    // for isActiveWindow leaves out the same event when the window loses its activation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Vorlauf();
}

// Sets defaults without searching: waehle and the blockers keep the signals back. The panels are
// hidden until setAusgabeArt shows those of a mode again.
void TFrm_SPP_AufgabenVw::Vorlauf() {
    P_Hinweis->hide();
    waehle(RG_Prf_Erg, 0);
    waehle(RG_Prf_Art, 0);
    waehle(RG_PrfDatum, 2);
    waehle(RG_AufgabenStatus, 0);
    const QSignalBlocker a(DTP_Von), b(DTP_Bis);
    DTP_Von->setDatum(QDate::currentDate());
    DTP_Bis->setDatum(QDate::currentDate());
    for (QWidget* w : {P_Prf_Art, P_Sel_Pruefungen, P_Umfang_Pruefungen, P_Status_Aufgaben}) w->hide();
}

void TFrm_SPP_AufgabenVw::zeigePanels() {
    const bool pruefung = modus_ == VwModus::Pruefungen;
    for (QWidget* w : {P_Prf_Art, P_Sel_Pruefungen, P_Umfang_Pruefungen}) w->setVisible(pruefung);
    P_Status_Aufgaben->setVisible(!pruefung);
    // Each mode has its own rule for the period: findings show it unless the whole history (2) is
    // chosen, tasks only for open (1) and done (2).
    const int datum = pruefung ? RG_PrfDatum->checkedId() : RG_AufgabenStatus->checkedId();
    P_Datum->setVisible(pruefung ? datum != 2 : datum == VwOffen || datum == VwErledigt);
}

// The old rows go first, because they do not fit the columns of the other mode. modus_ must be set
// before zeigePanels and Suche, which both branch on it. Anything but 0 means tasks.
void TFrm_SPP_AufgabenVw::setAusgabeArt(int art) {
    waehle(RG_AusgabeArt, art);
    P_Hinweis->hide();
    liste_->clear();
    modus_ = art == 0 ? VwModus::Pruefungen : VwModus::Aufgaben;
    if (modus_ == VwModus::Pruefungen)
        liste_->setColumns({{"LfdNr", "LfdNr", 8}, {"TreeTitle", "Objekt", 24}, {"Kurztext", "Befund", 40},
                            {"Fehlerklasse", "FK", 3}, {"Befund_Art", "Art", 3}, {"Prf_Datum", "Prüfdatum", 10, core::GridFormat::Date}});
    else
        liste_->setColumns({{"lfdnrA", "LfdNr", 8}, {"TreeTitle", "Objekt", 24}, {"Kurztext", "Aufgabe", 40},
                            {"Name", "Name", 20}, {"Gewerk", "Gewerk", 20}, {"Termin", "Termin", 10, core::GridFormat::Date},
                            {"Erledigt", "Erledigt", 10, core::GridFormat::Date}});
    // The band field must hold the object's number: finding rows carry it in LfdNr_VAKO010, task
    // rows in LfdNr, where lfdnrA is the task.
    liste_->setBandField(modus_ == VwModus::Pruefungen ? QStringLiteral("LfdNr_VAKO010") : QStringLiteral("LfdNr"));
    zeigePanels();
    Suche();
}

AufgabenVwAuswahl TFrm_SPP_AufgabenVw::auswahl() const {
    AufgabenVwAuswahl a;
    // checkedId() is -1 while nothing is checked, and max turns that into 0, the choice without a
    // restriction.
    a.prfArt = std::max(0, RG_Prf_Art->checkedId());
    a.prfErg = std::max(0, RG_Prf_Erg->checkedId());
    // Here the fallback is 2, not 0: 0 would limit the list to the pickers' dates, 2 sets no
    // bound.
    a.prfDatum = RG_PrfDatum->checkedId() < 0 ? 2 : RG_PrfDatum->checkedId();
    a.aufgabenStatus = std::max(0, RG_AufgabenStatus->checkedId());
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.heute = QDate::currentDate();
    return a;
}

// Does nothing before a mode is chosen. A false result and a DbError both leave ok false and end
// in the same message; the hint for an empty list is touched only after a successful query, so an
// error is not shown as "no data".
void TFrm_SPP_AufgabenVw::Suche() {
    if (modus_ == VwModus::Keiner) return;
    const AufgabenVwAuswahl a = auswahl();
    QString fehler;
    bool ok = false;
    try {
        ok = liste_->setQuery(modus_ == VwModus::Pruefungen ? befundeVwAbfrage(dm_, a) : aufgabenVwAbfrage(dm_, a), &fehler);
    } catch (const db::DbError&) {
    }
    if (!ok) return MessageService::error(kVwFehler);
    P_Hinweis->setVisible(liste_->rowCount() == 0);
}

// Asks isHidden and not isVisible, because isVisible is also false for a label whose window is not
// on screen yet.
bool TFrm_SPP_AufgabenVw::keineDaten() const { return !P_Hinweis->isHidden(); }

void TFrm_SPP_AufgabenVw::zeileGewaehlt(int row) {
    if (modus_ == VwModus::Keiner || row < 0 || row >= liste_->rowCount()) return;
    // Kept as a local row, because it is needed again after the editor has closed and before the
    // list is refreshed.
    const db::Row r = liste_->row(row);
    // Cleared first, so that an object that cannot be read leaves 0 in the data module and not the
    // numbers of the row clicked before.
    dm_.Gl_ObjLfdNr = dm_.Gl_ParentLfdNr = 0;
    VwObjekt o;
    try {
        // LfdNr_VAKO010 holds the object's number in both modes, so one lookup serves findings and
        // tasks.
        o = vwObjekt(dm_, r.toInt(QStringLiteral("LfdNr_VAKO010")));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Das Objekt der Zeile kann nicht gelesen werden!"));
    }
    if (o.gefunden) {
        dm_.Gl_ObjLfdNr = o.objekt;
        dm_.Gl_ParentLfdNr = o.parent;
    } else {
        MessageService::error(kVwObjektFehlt);
    }
    core::WindowRegistry::open(this, dm_, modus_ == VwModus::Pruefungen ? befundVwCall(dm_, r, o) : aufgabeVwCall(dm_, r, o));
    dm_.paths.VuString3 = r.str(QStringLiteral("LfdNr"));
    // the editor may have changed the row: the list shows what is stored now
    const int zeile = liste_->refresh(row);
    // A negative result gives no row to select; the returned row is used because the refreshed
    // entry need not stand where it was clicked.
    if (zeile >= 0) dxDBTreeView1->selectRow(zeile);
}

// Tasks are printed from the query the list holds, not from the controls, which an activation may
// have reset. The findings report does take its period from the controls. Without a mode nothing
// opens.
void TFrm_SPP_AufgabenVw::drucken() {
    if (modus_ == VwModus::Aufgaben) {
        // the tasks the list shows, also after an activation has reset the selections
        QList<int> aufgaben;
        try {
            aufgaben = vwAufgaben(dm_, liste_->query());
        } catch (const db::DbError&) {
            // Ends here, so that no list window opens with an empty set of tasks after a failed
            // read.
            return MessageService::error(kVwFehler);
        }
        core::WindowRegistry::open(this, dm_, aufgabenListeVwCall(act_spp, aufgaben));
    } else if (modus_ == VwModus::Pruefungen) core::WindowRegistry::open(this, dm_, berichtVwCall(auswahl(), act_spp));
}

} // namespace tasks
