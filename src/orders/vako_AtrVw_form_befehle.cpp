// The order management's commands beside the record: invoice texts, appointments, orders of a customer's
// own database, voucher data, the list request and the monitoring board.
#include "orders/vako_AtrVw_form.h"

#include "core/FeldBindung_form.h"
#include "core/AnzeigeText.h"
#include "orders/vako_AtrKunde.h"
#include "orders/vako_AtrTexte.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_univ_rout.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/DokumentZeigen.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "report/Preview_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

using platform::MessageService;

namespace {
// Makes a panel that floats over the dialog. None of the frames made here is put into the dialog's
// layout, so their owners place them with setGeometry or move. The filled background is needed
// because they cover other widgets, which would otherwise show through.
QFrame* rahmen(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    return f;
}

// the Yes/No questions of these panels
bool ja(const QString& frage) { return MessageService::confirm(frage); }
} // namespace

// Builds the command widgets, wires them and leaves the panels hidden. Only the row with the text
// box and customer order link, and the invoice text frame, go into main. The other three panels
// are free children of the dialog and get their place when they are opened. The other methods here
// use these widgets without a null check, so this has to run before them.
void TFrm_AtrVw::baueBefehle(QVBoxLayout* main) {
    // invoice texts
    CBFreiText = core::box(QStringLiteral("CBFreiText"), QStringLiteral("Auftragsbezogener  Rechnungs-Zusatztext"));
    CBFreiText->setToolTip(QStringLiteral("Freitexte für Rechnungsausgabe"));
    PFreitext = new QFrame;
    PFreitext->setObjectName(QStringLiteral("PFreitext"));
    auto* ft = new QGridLayout(PFreitext);
    TText1 = new QPlainTextEdit;
    TText1->setObjectName(QStringLiteral("TText1"));
    TText2 = new QPlainTextEdit;
    TText2->setObjectName(QStringLiteral("TText2"));
    QPushButton* zuText = core::knopf(QStringLiteral("BtnCloseFreitext"), QStringLiteral("Ansicht schliessen"));
    ft->addWidget(core::label(QStringLiteral("Rechnungstext 1")), 0, 0);
    ft->addWidget(core::label(QStringLiteral("Rechnungstext 2")), 0, 1);
    ft->addWidget(TText1, 1, 0);
    ft->addWidget(TText2, 1, 1);
    ft->addWidget(zuText, 2, 1, Qt::AlignRight);
    PFreitext->setMaximumHeight(170);
    PFreitext->hide();
    // The box decides visibility here and also whether texteSpeichern writes. The close button
    // below hides just the frame and leaves the box checked, so texts put away from view are still
    // saved with the order.
    connect(CBFreiText, &QCheckBox::toggled, this, [this](bool an) {
        PFreitext->setVisible(an);
        if (an) PFreitext->raise();
    });
    connect(zuText, &QPushButton::clicked, PFreitext, &QWidget::hide);
    // textChanged also fires on setPlainText, not just on typing, which is why zeigeTexte fills
    // both editors with laden_ raised.
    for (QPlainTextEdit* t : {TText1, TText2}) connect(t, &QPlainTextEdit::textChanged, this, [this] { geaendert(); });

    // link to an order of the customer's own database
    PExtAtrNr = new QFrame;
    PExtAtrNr->setObjectName(QStringLiteral("PExtAtrNr"));
    auto* ea = new QHBoxLayout(PExtAtrNr);
    ea->setContentsMargins(0, 0, 0, 0);
    lblextatrnrs = core::label(QString(), QStringLiteral("lblextatrnrs"));
    lblextatrnrs->setMinimumWidth(120);
    BtnExtAtr = core::knopf(QStringLiteral("BtnExtAtr"), QStringLiteral("..."), QStringLiteral("Auftrag des Kunden suchen"));
    ea->addWidget(core::label(QStringLiteral("Kunden-AtrNr")));
    ea->addWidget(lblextatrnrs);
    ea->addWidget(BtnExtAtr);
    PExtAtrNr->hide();
    connect(BtnExtAtr, &QPushButton::clicked, this, [this] { SQL_Ext_VAKO061(); });

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(CBFreiText);
    zeile->addWidget(PExtAtrNr);
    zeile->addStretch();
    main->addLayout(zeile);
    main->addWidget(PFreitext);

    // the customer's open orders
    PExtQuery = rahmen(this, QStringLiteral("PExtQuery"));
    auto* eq = new QVBoxLayout(PExtQuery);
    PExtTitel = core::label(QString(), QStringLiteral("PTitelExt"));
    eq->addWidget(PExtTitel);
    DBGQueryExt = new QTableView;
    DBGQueryExt->setObjectName(QStringLiteral("DBGQueryExt"));
    extModell_ = new core::GridModel(dm_.db(), this);
    extModell_->setColumns(kundenAuftragSpalten());
    // The row handed to the callback is ignored. kundenAuftragUebernehmen reads the view's current
    // index itself, so the grid and the button below share one path.
    core::setupGridView(DBGQueryExt, extModell_, {false, [this](int) { kundenAuftragUebernehmen(); }});
    eq->addWidget(DBGQueryExt, 1);
    auto* ek = new QHBoxLayout;
    QPushButton* extZu = core::knopf(QStringLiteral("BtnCloseExtQuery"), QStringLiteral("Schliessen"));
    QPushButton* extUeb = core::knopf(QStringLiteral("BtnUebernehmenExt"), QStringLiteral("Übernehmen"));
    ek->addWidget(extZu);
    ek->addWidget(extUeb);
    eq->addLayout(ek);
    connect(extZu, &QPushButton::clicked, PExtQuery, &QWidget::hide);
    connect(extUeb, &QPushButton::clicked, this, [this] { kundenAuftragUebernehmen(); });
    PExtQuery->hide();

    // voucher data
    PExtBeleg = rahmen(this, QStringLiteral("PExtBeleg"));
    auto* bg = new QGridLayout(PExtBeleg);
    EdBelegNr = belegBindung_.zeile(core::edit(QStringLiteral("EdBelegNr"), 0), QStringLiteral("EBelegNr"), QStringLiteral("Rechnungs-Nummer"));
    EdIBelegNr = belegBindung_.zeile(core::edit(QStringLiteral("EdIBelegNr"), 0), QStringLiteral("EIBelegNr"), QStringLiteral("Int. Beleg-Nr"));
    // The widget names and the column names cross over: EdReDat holds EBelegDat, while EdBelegDat
    // holds EIBelegDat. belegSpeichern relies on this pairing when it maps a refused column back
    // to its field.
    EdReDat = belegBindung_.zeile(core::edit(QStringLiteral("EdReDat"), 10), QStringLiteral("EBelegDat"), QStringLiteral("Rechnungs-Datum"));
    EdBelegDat = belegBindung_.zeile(core::edit(QStringLiteral("EdBelegDat"), 10), QStringLiteral("EIBelegDat"), QStringLiteral("Beleg-Datum"));
    EdErlDat = belegBindung_.zeile(core::edit(QStringLiteral("EdErlDat"), 10), QStringLiteral("EBelegErl"), QStringLiteral("Erledigt am"));
    bg->addWidget(core::label(QStringLiteral("Abrechnungsdaten:")), 0, 0, 1, 2);
    core::addFeld(bg, 1, 0, QStringLiteral("Rechnungs-Nummer:"), EdBelegNr);
    core::addFeld(bg, 2, 0, QStringLiteral("Rechnungs-Datum"), EdReDat);
    core::addFeld(bg, 3, 0, QStringLiteral("Int. Beleg-Nr:"), EdIBelegNr);
    core::addFeld(bg, 4, 0, QStringLiteral("Beleg-Datum"), EdBelegDat);
    core::addFeld(bg, 5, 0, QStringLiteral("Erledigt am:"), EdErlDat);
    QPushButton* bSpeichern = core::knopf(QStringLiteral("BtnPostExtBeleg"), QStringLiteral("Speichern"), QStringLiteral("Daten zum Beleg speichern"));
    QPushButton* bZu = core::knopf(QStringLiteral("BtnClosePExtBeleg"), QStringLiteral("Schliessen"), QStringLiteral("Schliessen OHNE Speichern"));
    QPushButton* bLeer = core::knopf(QStringLiteral("BtnCancelExtBeleg"), QStringLiteral("Felder Löschen"), QStringLiteral("Eingaben zu Rechnung löschen"));
    auto* bk = new QHBoxLayout;
    for (QPushButton* b : {bSpeichern, bZu, bLeer}) bk->addWidget(b);
    bg->addLayout(bk, 6, 0, 1, 2);
    connect(bSpeichern, &QPushButton::clicked, this, [this] { belegSpeichern(); });
    connect(bZu, &QPushButton::clicked, this, [this] { belegSchliessen(); });
    connect(bLeer, &QPushButton::clicked, this, [this] { belegLeeren(); });
    // textEdited fires on user input but not on setText or clear. Filling the panel in
    // belegBearbeiten therefore doesn't count as a change, and belegLeeren has to set the flag
    // itself.
    for (QLineEdit* e : {EdBelegNr, EdReDat, EdIBelegNr, EdBelegDat, EdErlDat})
        connect(e, &QLineEdit::textEdited, this, [this] { b_modifybdaten = true; });
    // The result is dropped here: leaving a field merely corrects it or marks the error.
    // belegSpeichern doesn't depend on this check, since Schreib_BelegDaten can refuse a date on
    // its own.
    for (QLineEdit* e : {EdReDat, EdBelegDat, EdErlDat})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { belegDatumPruefen(e); });
    PExtBeleg->hide();

    // list request
    PDruckAnf = rahmen(this, QStringLiteral("PDruckAnf"));
    auto* dl = new QVBoxLayout(PDruckAnf);
    dl->addWidget(core::label(QStringLiteral("Listen-Anforderung")));
    auto* df = new QHBoxLayout;
    EdLiJahr = core::edit(QStringLiteral("EdLiJahr"), 4);
    QPushButton* hoch = core::knopf(QStringLiteral("UpDown1Up"), QStringLiteral("▲"));
    QPushButton* runter = core::knopf(QStringLiteral("UpDown1Down"), QStringLiteral("▼"));
    EdLiMANr = core::edit(QStringLiteral("EdLiMANr"), 4);
    LblMAName = core::label(QString(), QStringLiteral("LblMAName"));
    QPushButton* suchMA = core::knopf(QStringLiteral("BtnSuchMA"), QStringLiteral("..."));
    EdLiKdNr = core::edit(QStringLiteral("EdLiKdNr"), 10);
    core::nurLesen(EdLiKdNr, true);
    for (QWidget* w : QList<QWidget*>{core::label(QStringLiteral("Auftrags-Jahr")), EdLiJahr, hoch, runter,
                                      core::label(QStringLiteral("Mitarbeiter-Nr")), EdLiMANr, suchMA, LblMAName,
                                      core::label(QStringLiteral("Kunden-Nr")), EdLiKdNr})
        df->addWidget(w);
    df->addStretch();
    dl->addLayout(df);
    auto* dk = new QHBoxLayout;
    QPushButton* abbr = core::knopf(QStringLiteral("BtnCancelDruck"), QStringLiteral("Abbrechen"));
    QPushButton* sel = core::knopf(QStringLiteral("BtnListenSQL"), QStringLiteral("Selektion starten"));
    QPushButton* druck = core::knopf(QStringLiteral("BtnDruckListe"), QStringLiteral("Liste Drucken"));
    for (QPushButton* b : {abbr, sel, druck}) dk->addWidget(b);
    dk->addStretch();
    dl->addLayout(dk);
    wwDBGridListe = new QTableView;
    wwDBGridListe->setObjectName(QStringLiteral("wwDBGridListe"));
    listeModell_ = new core::GridModel(dm_.db(), this);
    listeModell_->setColumns({{QStringLiteral("AtrNrS"), QStringLiteral("Atr-Nr"), 16},
                              {QStringLiteral("AtrArt"), QStringLiteral("Auftragsart"), 30},
                              {QStringLiteral("LfdNr_VAKO001"), QStringLiteral("KdNr"), 8},
                              {QStringLiteral("Ausf_Name1"), QStringLiteral("Mitarbeiter"), 25},
                              {QStringLiteral("Ausf_LfdNr"), QStringLiteral("MA-Nr"), 8},
                              {QStringLiteral("StartDatum"), QStringLiteral("Start"), 10, core::GridFormat::Date},
                              {QStringLiteral("EndDatumTats"), QStringLiteral("Ende-IST"), 10, core::GridFormat::Date}});
    core::setupGridView(wwDBGridListe, listeModell_);
    wwDBGridListe->hide();
    dl->addWidget(wwDBGridListe, 1);
    PDruckAnf->hide();
    // Steps the year in the field: "2024" becomes 2025 with +1 and 2023 with -1. Text that is not
    // a number is replaced by the current year, without the step. The two connections below
    // capture this local lambda by value, because it is gone when baueBefehle returns.
    const auto jahrSchritt = [this](int d) {
        bool ok = false;
        const int j = EdLiJahr->text().trimmed().toInt(&ok);
        EdLiJahr->setText(QString::number(ok ? j + d : QDate::currentDate().year()));
    };
    connect(hoch, &QPushButton::clicked, this, [jahrSchritt] { jahrSchritt(1); });
    connect(runter, &QPushButton::clicked, this, [jahrSchritt] { jahrSchritt(-1); });
    // textChanged is used rather than textEdited so that the name also follows when listeAnfordern
    // or other code sets the number. An empty field clears the name without a lookup.
    connect(EdLiMANr, &QLineEdit::textChanged, this, [this](const QString& t) {
        LblMAName->setText(t.trimmed().isEmpty() ? QString() : core::Lies_MA(dm_, t.trimmed(), 0));
    });
    EdLiMANr->installEventFilter(this);
    connect(suchMA, &QPushButton::clicked, this, [this] { listeMitarbeiter(); });
    connect(sel, &QPushButton::clicked, this, [this] { listeSelektion(); });
    connect(druck, &QPushButton::clicked, this, [this] { listeDrucken(); });
    // The result grid is hidden along with the panel. Otherwise the next request would open with
    // the previous result on show, and listeDrucken, which goes by the grid's visibility, would
    // accept it.
    connect(abbr, &QPushButton::clicked, this, [this] {
        wwDBGridListe->hide();
        PDruckAnf->hide();
    });
}

// ---- texts and appointments ----------------------------------------------------------------------

void TFrm_AtrVw::zeigeTexte(qint64 lfdNr061) {
    const AtrTexte t = Lies_AtrText(dm_, lfdNr061);
    // The previous value is kept and put back instead of plain false, so a caller that is itself
    // in the middle of loading stays in that state after this call.
    const bool warLaden = laden_;
    laden_ = true;
    TText1->setPlainText(t.text1.join(QLatin1Char('\n')));
    TText2->setPlainText(t.text2.join(QLatin1Char('\n')));
    // Changing the box fires toggled, which shows the text frame for an order with stored texts
    // and hides it for one without. If the box already has the right state no signal comes, and
    // the frame stays as it was.
    CBFreiText->setChecked(t.vorhanden);
    laden_ = warLaden;
}

void TFrm_AtrVw::texteSpeichern(const Auftrag& gespeichert) {
    // An unchecked box means nothing is written: text still in the editors is not stored, and
    // texts already stored are not removed from here.
    if (!CBFreiText->isChecked()) return;
    const TexteSpeichern r = Verarb_ZText(dm_, gespeichert, core::memoText(TText1), core::memoText(TText2));
    if (r.isRefused()) MessageService::warning(r.message);
    else if (!r.ok()) MessageService::error(r.message);
    PFreitext->hide();
}

void TFrm_AtrVw::termin() {
    // The appointment is made from what the panel shows now, including entries not yet saved. The
    // file is written first and then opened, and the success message comes after both steps have
    // worked. A refusal is shown as a warning, a failure as an error.
    const Auftrag a = ausPanel();
    const QString pfad = terminDatei(a);
    const core::WriteResult r = TerminOutlook(a, AUFTRAGSART->currentText(), lblMAName_A->text(), pfad);
    if (!r.ok()) {
        if (r.isRefused()) MessageService::warning(r.message);
        else MessageService::error(r.message);
        return;
    }
    if (!platform::dateiZeigen(platform::eigeneDatei(pfad))) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDie Termin-Datei\r\n") + core::anzeigePfad(pfad) +
                              QStringLiteral("\r\nkann nicht mit dem Kalender-Programm geöffnet werden."));
        return;
    }
    MessageService::information(kTerminGespeichert);
}

// ---- commands of the list's context menu -----------------------------------------------------------

void TFrm_AtrVw::inhaltKontext() {
    // An order linked to a customer's own database, under client system 1, gets a notice and then
    // the content editor without a question. In the other cases the user is asked first and can
    // decline.
    if (dm_.GlMandSys == 1 && !auftrag_.extDbNr.isEmpty()) {
        MessageService::information(inhaltFremdDbHinweis(dm_.GlKName1));
        inhalt();
        return;
    }
    if (MessageService::confirm(QStringLiteral("Auftrag: ") + auftrag_.atrNrS + QStringLiteral("\r\n\r\nWollen Sie jetzt den Auftrags-INHALT bearbeiten?")))
        inhalt();
}

void TFrm_AtrVw::monitoring() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Objekt-Monitoring"))) return;
    // The context is set from the selected order before the window opens, because the arguments
    // passed to it are all zero and say nothing about the order.
    monitoringKontext(dm_, auftrag_);
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_SPP_Monitoring_TMS"), QStringLiteral("Monitoring"),
                                {"u_register", "u_panel", "u_index", "u_PrfErgIdx", "U_PrfArtIdx"}, {0, 0, 0, 0, 0}});
    // Runs the access call again for this dialog's own function once the window call has returned.
    // The result is not used and does not stop the steps that follow.
    core::Funktions_Zugriff(dm_, QStringLiteral("Auftrags-Verwaltung"));
    // Mode 'B' is the one the dialog starts in. In other modes the refresh is left out, so it
    // cannot interfere with a record being entered.
    if (v_status == QLatin1Char('B')) aktivieren();
}

// ---- orders of the customer's database -----------------------------------------------------------

void TFrm_AtrVw::SQL_Ext_VAKO061() {
    if (kunde_.extDbNr.isEmpty()) return;
    // The staff search and the customer order panel are not meant to be open together. This closes
    // the search, and listeMitarbeiter in turn does nothing while the order panel is visible.
    PDBGQuery->hide();
    QString fehler;
    core::GridQuery q;
    try {
        // The orders:: prefix is required. Inside the class the member of the same name hides the
        // free function that builds the query.
        q = orders::SQL_Ext_VAKO061(dm_, kunde_.extDbNr, &fehler);
    } catch (const db::DbError& e) {
        fehler = core::datenbankFehler(e);
    }
    // Failures meet here. After an exception, or when no query could be built, q.sql is empty and
    // setQuery is not tried; otherwise setQuery fills fehler itself. The panel opens only once the
    // query has run.
    if (q.sql.isEmpty() || !extModell_->setQuery(q, &fehler)) {
        MessageService::error(fehler);
        return;
    }
    PExtTitel->setText(kundenAuftragTitel(LblKunde_01->text()));
    // The panel's right edge is lined up with the lower right corner of the link row, then pushed
    // back inside the dialog. With a dialog of 1000 by 700 and that corner at 900, 500, the panel
    // is 800 by 400. Its x is 900 - 800 = 100, which fits, and its y of 500 is held to 700 - 400 =
    // 300.
    const QPoint p = PExtAtrNr->mapTo(this, QPoint(PExtAtrNr->width(), PExtAtrNr->height()));
    const int w = std::min(800, width()), h = std::min(400, height());
    PExtQuery->setGeometry(std::clamp(p.x() - w, 0, std::max(0, width() - w)), std::clamp(p.y(), 0, std::max(0, height() - h)), w, h);
    PExtQuery->show();
    PExtQuery->raise();
}

void TFrm_AtrVw::kundenAuftragUebernehmen() {
    const int zeile = DBGQueryExt->currentIndex().row();
    if (zeile < 0) return;
    const db::Row row = extModell_->row(zeile);
    // Starts from the panel's current values, so entries that are not yet saved survive and only
    // what the customer's order supplies is replaced.
    Auftrag a = ausPanel();
    // start and ende say whether the customer's date may be taken. If terminFragen sees no need to
    // ask, the value is true at once and no question appears; otherwise the user's answer decides,
    // separately for each date.
    const bool start = !terminFragen(a.startDatum, row.date(QStringLiteral("StartDatum"))) || ja(kFrageStart);
    const bool ende = !terminFragen(a.endDatumPlan, row.date(QStringLiteral("EndDatumPlan"))) || ja(kFrageEnde);
    orders::kundenAuftragUebernehmen(a, row, start, ende);
    // Raised while the fields are filled so that their change signals count as loading. The
    // takeover is then reported once through geaendert, which must come after laden_ is lowered
    // again.
    laden_ = true;
    // These three values go straight into auftrag_, since the form merely displays the order
    // number and database number in labels. The labels are brought into line further down.
    auftrag_.extAtrNrS = a.extAtrNrS;
    auftrag_.i_AtrArtKz = a.i_AtrArtKz;
    auftrag_.dlDbNr = a.dlDbNr;
    DTP_Beginn->setDatum(a.startDatum);
    DTP_Ende_Plan->setDatum(a.endDatumPlan);
    // findText returns -1 for an order kind that is not in the list. Its name then goes into the
    // edit text instead of selecting a wrong entry.
    const int i = AUFTRAGSART->findText(a.atrArt);
    if (i >= 0) AUFTRAGSART->setCurrentIndex(i);
    else AUFTRAGSART->setEditText(a.atrArt);
    AtrBezeichnung->setText(a.bezeichnung);
    EdAtrArtLfdNr->setText(a.atrArtKz);
    lblergabk->setText(a.atrKat);
    lblextatrnrs->setText(a.extAtrNrS);
    lbl_DLDBNr->setText(a.dlDbNr.isEmpty() ? QString() : QStringLiteral("DLDBNr: ") + a.dlDbNr);
    laden_ = false;
    geaendert();
    PExtQuery->hide();
    extModell_->clear();
    QString text;
    try {
        // The check for other uses of this customer order comes after the takeover and just
        // informs. Neither a hit nor a database error undoes the values already set; the user can
        // still discard the record.
        text = Verwendung_ExtAtr(dm_, kunde_.extDbNr, a.extAtrNrS, auftrag_.atrNrS);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        return;
    }
    if (!text.isEmpty()) MessageService::error(verwendungsWarnung(text));
}

void TFrm_AtrVw::ohneKunde() {
    dm_.GlAtrNrS.clear();
    dm_.GlExtDBNr.clear();
    // Switches the list between one customer and no customer filter. With customer 12 selected,
    // the first call sets the filter to 0 and unselected; the next one takes the customer from
    // dm_.GlLfdNr001 again. A number of 0 or less there leaves it unselected. The two globals
    // above are cleared in both directions.
    if (filter_.kundeGewaehlt) {
        filter_.kunde = 0;
        filter_.kundeGewaehlt = false;
    } else {
        filter_.kunde = dm_.GlLfdNr001;
        filter_.kundeGewaehlt = filter_.kunde > 0;
    }
    SQL_VAKO061(0);
}

// ---- voucher data ----------------------------------------------------------------------------------

void TFrm_AtrVw::belegBearbeiten() {
    const auto* liste = qobject_cast<const core::GridModel*>(AdvSGAtr->model());
    const int zeile = AdvSGAtr->currentIndex().row();
    if (!liste || zeile < 0 || zeile >= liste->rowCount()) return;
    // voucher data typed for an order is not replaced by another order's (or the stored) unasked
    if (b_modifybdaten && PExtBeleg->isVisible() && !MessageService::confirmDestructive(kBelegVerwerfen)) return;
    const db::Row row = liste->row(zeile);
    // An empty text from belegFrage means the panel may open without asking. Otherwise the user
    // has to agree, and a No leaves fields and remembered order untouched.
    const QString frage = belegFrage(row.date(QStringLiteral("EndDatumTats")), row.str(QStringLiteral("AtrNrS")));
    if (!frage.isEmpty() && !ja(frage)) return;
    // The key and the row as read are kept until saving, so belegSpeichern writes to this order
    // even if the selection in the list has moved meanwhile.
    belegLfdNr_ = row.toLongLong(QStringLiteral("LfdNr"));
    belegGelesen_ = gelesenerBeleg(row);
    const Beleg b = Versorg_PExtBeleg(row);
    EdBelegNr->setText(b.reNr);
    EdReDat->setText(b.reDat);
    EdIBelegNr->setText(b.iBelegNr);
    EdBelegDat->setText(b.belegDat);
    EdErlDat->setText(b.erlDat);
    // The binding is told about the record after the fields are filled, so that wieBeimLesen in
    // belegSpeichern refers to this order and not to the one opened before.
    belegBindung_.gelesen(belegGelesen_);
    b_modifybdaten = false;
    // The size has to be settled before the move, because centring uses the panel's width and
    // height. The max calls keep the top left corner inside a dialog smaller than the panel.
    PExtBeleg->adjustSize();
    PExtBeleg->move(std::max(0, (width() - PExtBeleg->width()) / 2), std::max(0, (height() - PExtBeleg->height()) / 2));
    PExtBeleg->show();
    PExtBeleg->raise();
    EdBelegNr->setFocus();
}

bool TFrm_AtrVw::belegDatumPruefen(QLineEdit* feld) {
    QString text = feld->text().trimmed();
    // The visibility test matters when the panel is closed: hiding it takes the focus from the
    // field and can fire editingFinished, and an incomplete date would then be checked after the
    // user chose to leave.
    if (text.isEmpty() || !PExtBeleg->isVisible()) return true;   // an empty date is stored as none
    bool ok = false;
    int start = 0, len = 0;
    // text is passed by reference and may come back in normalised form, which is then written to
    // the field. Both the return value and ok must be true for the date to count as valid.
    if (core::GesamtPlausiDatum(text, ok, start, len, true) && ok) {
        feld->setText(text);
        return true;
    }
    // start counts from 1 and setSelection from 0. With start 4 and len 2, the selection begins at
    // position 3 and covers two characters. A start of 0 is held at 0, and a len of 0 selects up
    // to the end of the text.
    feld->setSelection(std::max(0, start - 1), len > 0 ? len : int(feld->text().size()));
    feld->setFocus();
    return false;
}

void TFrm_AtrVw::belegSpeichern() {
    // The values are listed by position, so their order must match the members of Beleg: invoice
    // number, invoice date, internal number, voucher date, completion date, then the state at
    // reading.
    const Beleg b{EdBelegNr->text(), EdReDat->text(), EdIBelegNr->text(), EdBelegDat->text(), EdErlDat->text(), belegBindung_.wieBeimLesen()};
    const core::WriteResult r = Schreib_BelegDaten(dm_, belegLfdNr_, b, belegGelesen_);
    if (r.isRefused()) {   // the date check has told the user
        // r.field is a column name. EBelegDat leads to EdReDat and EIBelegDat to EdBelegDat; any
        // other name falls through to the completion date. The panel stays open with the faulty
        // entry selected.
        QLineEdit* f = r.field == QLatin1String("EBelegDat") ? EdReDat : r.field == QLatin1String("EIBelegDat") ? EdBelegDat : EdErlDat;
        f->setFocus();
        f->selectAll();
        return;
    }
    if (!r.ok()) {
        MessageService::error(r.message);   // the input stays, to be saved again
        return;
    }
    b_modifybdaten = false;
    PExtBeleg->hide();
    // Reloads the list with the saved order as the one to show, so its new voucher data appear.
    SQL_VAKO061(belegLfdNr_);
}

void TFrm_AtrVw::belegSchliessen() {
    if (b_modifybdaten && !MessageService::confirmDestructive(kBelegVerwerfen)) return;
    // Without this reset the next belegBearbeiten call with a visible panel could ask about
    // entries the user has already given up.
    b_modifybdaten = false;
    PExtBeleg->hide();
}

void TFrm_AtrVw::belegLeeren() {
    const QList<QLineEdit*> felder{EdBelegNr, EdReDat, EdIBelegNr, EdBelegDat, EdErlDat};
    // Asks when at least one field holds two or more characters. A lone "7" is cleared without a
    // question, while "12" brings one up.
    const bool etwas = std::any_of(felder.begin(), felder.end(), [](const QLineEdit* e) { return e->text().size() > 1; });
    if (etwas && !MessageService::confirmDestructive(kBelegLoeschen)) return;
    for (QLineEdit* e : felder) e->clear();
    // clear does not fire textEdited, so the change is marked by hand. The stored data stay until
    // belegSpeichern runs, and closing now asks whether to discard.
    b_modifybdaten = true;
}

// ---- list request ----------------------------------------------------------------------------------

void TFrm_AtrVw::listeAnfordern() {
    EdLiJahr->setText(QString::number(QDate::currentDate().year()));
    EdLiMANr->setText(wwDBEdMANr_A->text());
    // The customer is prefilled only if the form shows text in LblKunde_02 and the number is
    // positive; otherwise the field stays empty, which listeSelektion passes on as 0.
    EdLiKdNr->setText(LblKunde_02->text().isEmpty() || kunde_.lfdNr <= 0 ? QString() : QString::number(kunde_.lfdNr));
    // Lays the request panel exactly over the order list, in dialog coordinates. It is recomputed
    // on each call because the list may have been resized.
    const QPoint p = AdvSGAtr->mapTo(this, QPoint(0, 0));
    PDruckAnf->setGeometry(p.x(), p.y(), AdvSGAtr->width(), AdvSGAtr->height());
    PDruckAnf->show();
    PDruckAnf->raise();
}

void TFrm_AtrVw::listeSelektion() {
    bool ok = false;
    const int jahr = EdLiJahr->text().trimmed().toInt(&ok);
    if (!ok) {
        MessageService::warning(kListeOhneJahr);
        EdLiJahr->setFocus();
        return;
    }
    QString fehler;
    // An empty customer field turns into 0 here, as toInt gives 0 when it cannot convert. The year
    // has no such fallback: text that is not a number was turned away above.
    if (!listeModell_->setQuery(Listen_SQL(dm_, jahr, EdLiMANr->text(), EdLiKdNr->text().trimmed().toInt()), &fehler)) {
        MessageService::error(fehler);
        return;
    }
    if (listeModell_->rowCount() == 0) {
        MessageService::warning(kListeLeer);
        listeModell_->clear();
        // Hiding the grid removes an earlier result from view and makes listeDrucken refuse until
        // a selection finds rows.
        wwDBGridListe->hide();
        return;
    }
    wwDBGridListe->show();
}

void TFrm_AtrVw::listeDrucken() {
    if (!wwDBGridListe->isVisible() || listeModell_->rowCount() == 0) {
        MessageService::warning(kListeLeer);
        return;
    }
    const report::Report r =
        auftragsListe(dm_, listeModell_->allRows(), listenTitel(EdLiJahr->text(), EdLiMANr->text(), EdLiKdNr->text()));
    report::showPreview(r, this);
}

void TFrm_AtrVw::listeMitarbeiter() {
    if (PExtQuery->isVisible()) return;
    QString fehler;
    if (!maModell_->setQuery(mitarbeiterListe(dm_), &fehler)) {
        MessageService::error(fehler);
        return;
    }
    // The staff list and its model are shared with the executor search of the record. This flag
    // directs the choice to the list request, and it is set after the query succeeded so that a
    // failure leaves it unchanged.
    b_suchListeMA = true;
    const QPoint p = EdLiMANr->mapTo(this, QPoint(0, 0));
    // Opens at the left edge of the number field, 40 pixels from the top. The height is capped at
    // 600: a dialog 500 high gives 440, one 800 high gives 600.
    PDBGQuery->setGeometry(std::max(0, p.x()), 40, 550, std::min(600, height() - 60));
    PDBGQuery->show();
    PDBGQuery->raise();
}

} // namespace orders
