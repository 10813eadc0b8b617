/*
 * Builds the widget tree of the staff dialog: a head line, a navigator, a search panel with its
 * result grid, and four tab pages for address, details, permissions and client access. Small
 * factories create the edits bound to columns and enter them in shared lists, so that locking,
 * change tracking and display can loop over lists instead of naming widgets. The page builders
 * must run before the event filters and change tracking are set up, because those use pointers and
 * lists the builders fill. User actions reach the dialog's methods through lambdas, while laden_
 * tells the program's own filling from the user's edits.
 */
#include "contacts/Vako_Personal_form.h"

#include "core/FormBits_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The widgets of the staff form; what they do is in Vako_Personal_form.cpp and Vako_PersonalWeb_form.cpp.
namespace contacts {

using namespace core;   // the shared form pieces

// Creates the edit for one column and enters it in felder_ under the column name, whatever its
// object name is: the call with "SuchName" and "EdSuchName" yields a widget named EdSuchName that
// is still found as SuchName. The edit has no parent yet; the layout that receives it on a page
// gives it one and with it an owner.
QLineEdit* TFrm_Personal::feld(const QString& column, const QString& objectName) {
    auto* e = new QLineEdit;
    e->setObjectName(objectName.isEmpty() ? column : objectName);
    // the service provider's number has a rule of its own (an empty field for none)
    if (column == QLatin1String("Dienstleister")) grenzeZeichen(e, feldBreite(QStringLiteral("VAKO005"), column));
    else bindung_.zeile(e, column);
    // Entered for both branches above, so a loop over felder_ also reaches Dienstleister, which
    // the binding does not know.
    felder_.append({column, e});
    sperrbar_ << e;
    return e;
}

// Registers like feld, but with a DatumFeld behind the QLineEdit pointer. buildUi relies on that
// real type when it casts the two validity fields back to reach their additional signal.
QLineEdit* TFrm_Personal::datumFeld(const QString& column) {
    auto* e = bindung_.zeile(new DatumFeld(column), column);
    felder_.append({column, e});
    sperrbar_ << e;
    return e;
}

void TFrm_Personal::buildUi() {
    setStyleSheet(nurLesenStil(238));
    auto* main = new QVBoxLayout(this);
    // The order of these calls is the order from top to bottom on screen.
    main->addWidget(buildKopf());
    main->addWidget(buildNavigator());
    main->addWidget(buildSuche());

    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Names the page, adds it as the next tab and hands it back, so the member pointer is set in
    // the same statement.
    auto seite = [this](const char* name, const QString& caption, QWidget* page) {
        page->setObjectName(QLatin1String(name));
        PageControl->addTab(page, caption);
        return page;
    };
    // The order of these four calls fixes the tab indexes that tabGewechselt receives: Anschrift
    // 0, Detaildaten 1, Berechtigung 2, Mandanten-Zugriff 3.
    TabAnschrift = seite("TabAnschrift", QStringLiteral("Anschrift"), buildAnschrift());
    TabDetail = seite("TabDetail", QStringLiteral("Detaildaten"), buildDetail());
    TabBerechtigung = seite("TabBerechtigung", QStringLiteral("Berechtigung"), buildBerechtigung());
    TabMandanten = seite("TabMandanten", QStringLiteral("Mandanten-Zugriff"), buildMandanten());
    main->addWidget(PageControl, 1);
    // Connected only after the tabs exist. Adding the first page to an empty QTabWidget makes it
    // current and emits currentChanged, which would otherwise call tabGewechselt in a half-built
    // dialog.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { tabGewechselt(i); });

    // These four edits are created by buildAnschrift and buildBerechtigung; before those have run
    // the pointers are still null.
    for (QLineEdit* e : {EdKennwort, EdKennwortWh, EdTaetigAb, EdTaetigBis}) e->installEventFilter(this);
    // Each validity field is paired with the address of its own flag, and the lambda keeps that
    // address by value. textEdited reports typing but not setText, so showing another staff member
    // does not count as typed.
    for (auto [feld, getippt] : {std::pair{EdTaetigAb, &abGetippt_}, std::pair{EdTaetigBis, &bisGetippt_}}) {
        connect(feld, &QLineEdit::textEdited, this, [getippt] { *getippt = true; });
        // A DatumFeld also reports changes through a signal of its own, which must set the same
        // flag. For any other edit the cast gives null and this connection is left out.
        if (auto* d = qobject_cast<DatumFeld*>(feld)) connect(d, &DatumFeld::datumGeaendert, this, [getippt] { *getippt = true; });
    }
    // Mouse events of a QPlainTextEdit arrive at its viewport, so a filter on the edit itself
    // would miss the double click named in its tool tip.
    Bemerkung->viewport()->installEventFilter(this);
    // the staff row's own fields; the trades and clients lists keep their own marks
    QList<QWidget*> zeile{CBStatus, Bemerkung, EdKennwort, EdKennwortWh, CBZugriff};
    // felder_ is complete only now that every page is built. The widgets named above it are those
    // feld and datumFeld did not create.
    for (const auto& f : felder_) zeile << f.second;
    // laden_ is handed over as a function, so its value at the moment of a change counts and not
    // its value during building.
    meldeAenderungen(state_, zeile, [this] { return laden_; });
}

// Both labels start without text. The caption takes all spare width through its stretch of 1,
// which keeps the status box at the right edge.
QWidget* TFrm_Personal::buildKopf() {
    PKopf = new QFrame;
    PKopf->setObjectName(QStringLiteral("PKopf"));
    PKopf->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(PKopf);
    lblKopf = label(QString(), QStringLiteral("lblKopf"));
    // font() gives a copy, so the bold setting has no effect until the font is set back on the
    // label.
    QFont f = lblKopf->font();
    f.setBold(true);
    lblKopf->setFont(f);
    PStatus = label(QString(), QStringLiteral("PStatus"));
    PStatus->setMinimumWidth(80);
    PStatus->setAlignment(Qt::AlignCenter);
    PStatus->setFrameShape(QFrame::Panel);
    h->addWidget(lblKopf, 1);
    h->addWidget(PStatus);
    return PKopf;
}

QWidget* TFrm_Personal::buildNavigator() {
    // The handlers are matched by position: close, search, create, change, save, cancel, move. The
    // first six have the same signature, so swapping two of them would still compile and put the
    // wrong action behind a button. The results of speichern and abbruch are dropped here.
    nav_ = baueNavigator(this, QStringLiteral("wwDBNav_005"),
                         {[this] { schliessen(); }, [this] { suchen(); }, [this] { anlegen(); }, [this] { aendern(); },
                          [this] { speichern(); }, [this] { abbruch(); }, [this](Richtung r) { bewegen(r); }});
    return nav_.leiste;
}

// Each search edit starts sucheAusfuehren on every keystroke and tells it which field was typed
// in. Pressing a grid row goes to zeileGedrueckt; the OK button and the grid's own callback both
// end in uebernehmen.
QWidget* TFrm_Personal::buildSuche() {
    PSuche = new QFrame;
    PSuche->setObjectName(QStringLiteral("PSuche"));
    PSuche->setFrameShape(QFrame::StyledPanel);
    // The selector limits the yellow to this one frame; a bare background rule would pass on to
    // the labels and edits inside it.
    PSuche->setStyleSheet(QStringLiteral("QFrame#PSuche { background: rgb(255,255,160); }"));
    auto* v = new QVBoxLayout(PSuche);
    v->addWidget(label(QStringLiteral("Benutzer-Suche")));
    auto* g = new QGridLayout;
    // Puts a caption in column col and its edit in col + 1, hence the columns 0, 2 and 4 in the
    // calls. The inner lambda copies f, because the parameter is gone by the time someone types.
    auto such = [&](const char* name, const QString& caption, SuchFeld f, int row, int col) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        g->addWidget(label(caption), row, col);
        g->addWidget(e, row, col + 1);
        suchFelder_.append({e, f});
        connect(e, &QLineEdit::textEdited, this, [this, f] { sucheAusfuehren(f); });
        return e;
    };
    such("s_suchname", QStringLiteral("Suchname:"), SuchFeld::SuchName, 0, 0);
    such("s_name1", QStringLiteral("Name 1:"), SuchFeld::Name1, 0, 2);
    such("s_name2", QStringLiteral("Name 2:"), SuchFeld::Name2, 0, 4);
    such("s_strasse", QStringLiteral("Strasse:"), SuchFeld::Strasse, 1, 0);
    such("s_plz", QStringLiteral("PLZ/Ort:"), SuchFeld::Plz, 1, 2);
    // The town shares the caption "PLZ/Ort:" with the field before it, so its own label stays
    // empty.
    such("s_ort", QString(), SuchFeld::Ort, 1, 4);
    such("s_telefon", QStringLiteral("Telefon:"), SuchFeld::Telefon, 2, 0);
    such("s_taetigkeit", QStringLiteral("Tätigkeit:"), SuchFeld::Taetigkeit, 2, 2);
    lblAnzahl = label(QString(), QStringLiteral("lblAnzahl"));
    g->addWidget(lblAnzahl, 2, 4);
    BtnOK = knopf(QStringLiteral("BtnOK"), QStringLiteral("OK"));
    g->addWidget(BtnOK, 2, 5);
    v->addLayout(g);
    connect(BtnOK, &QPushButton::clicked, this, [this] { uebernehmen(); });

    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    liste_ = new core::GridModel(dm_.db(), wwDBGrid1);
    // The numbers are widths in characters; they become pixels further down.
    liste_->setColumns({{"PersonalNr", "Personal-Nr", 10}, {"TreeTitle", "Suchname", 15}, {"Name1", "Name 1", 25},
                        {"Name2", "Name 2", 25},       {"Name4", QString::fromUtf8("Tätigkeit"), 20},
                        {"Strasse", "Strasse", 20},    {"PLZS", "PLZ", 6},           {"Ort", "Ort", 20},
                        {"LfdNr", "Nr", 5}});
    // The colour depends on the row alone, so all cells of a row look alike. A row of the kind
    // Standard keeps the untouched default style.
    liste_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle st;
        switch (zeilenFarbe(r)) {
        case ZeilenFarbe::Blau: st.foreground = QColor(100, 177, 255); break;
        case ZeilenFarbe::GrauKursiv:
            st.foreground = QColor(128, 128, 128);
            st.italic = true;
            break;
        case ZeilenFarbe::Rot: st.foreground = Qt::red; break;
        case ZeilenFarbe::Standard: break;
        }
        return st;
    });
    core::setupGridView(wwDBGrid1, liste_, {false, [this](int) { uebernehmen(); }});
    // One character counts as the font's average width plus one pixel: with an average of 6 the
    // unit is 7, so "Name 1" with 25 characters becomes 175 pixels wide and "PLZ" with 6 becomes
    // 42.
    const int unit = fontMetrics().averageCharWidth() + 1;
    for (int c = 0; c < liste_->columns().size(); ++c) wwDBGrid1->setColumnWidth(c, liste_->columns().at(c).width * unit);
    wwDBGrid1->verticalHeader()->hide();
    wwDBGrid1->setMinimumHeight(220);
    v->addWidget(wwDBGrid1, 1);
    // pressed comes from the mouse only; moving through the grid with the arrow keys does not call
    // zeileGedrueckt.
    connect(wwDBGrid1, &QTableView::pressed, this, [this](const QModelIndex& i) { zeileGedrueckt(i.row()); });
    return PSuche;
}

QWidget* TFrm_Personal::buildAnschrift() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    EdSuchName = feld(QStringLiteral("SuchName"), QStringLiteral("EdSuchName"));
    // Made by hand instead of through feld: the number is in neither felder_ nor sperrbar_ nor the
    // binding, so loops over those do not unlock it or treat it as an input.
    EdLfdNr = new QLineEdit;
    EdLfdNr->setObjectName(QStringLiteral("LfdNr"));
    EdLfdNr->setReadOnly(true);
    EdPersonalNr = feld(QStringLiteral("PersonalNr"));
    addFeld(g, 0, 0, label(QStringLiteral("Suchname")), EdSuchName);
    addFeld(g, 0, 2, label(QStringLiteral("Personal-Nr")), EdPersonalNr);
    addFeld(g, 0, 4, label(QStringLiteral("Nr")), EdLfdNr);
    addFeld(g, 1, 2, label(QStringLiteral("Kostenstelle")), feld(QStringLiteral("Kostenstelle")));

    // The four captions are left empty here and kept as members, because they can change with the
    // person shown.
    lblName1 = label(QString());
    lblName2 = label(QString());
    lblName3 = label(QString());
    lblName4 = label(QString());
    EdName1 = feld(QStringLiteral("Name1"));
    addFeld(g, 2, 0, lblName1, EdName1, 3);
    addFeld(g, 3, 0, lblName2, feld(QStringLiteral("Name2")), 3);
    addFeld(g, 4, 0, lblName3, feld(QStringLiteral("Name3")), 3);
    addFeld(g, 5, 0, lblName4, feld(QStringLiteral("Name4")), 3);

    lblGebDat = label(QStringLiteral("Geburtsdatum"));
    EdGebDat = datumFeld(QStringLiteral("GebDat"));
    addFeld(g, 6, 0, lblGebDat, EdGebDat);
    EdTaetigAb = datumFeld(QStringLiteral("TaetigAb"));
    EdTaetigBis = datumFeld(QStringLiteral("TaetigBis"));
    addFeld(g, 7, 0, label(QStringLiteral("Gültig ab")), EdTaetigAb);
    addFeld(g, 7, 2, label(QStringLiteral("Gültig bis")), EdTaetigBis);
    CBStatus = new QComboBox;
    CBStatus->setObjectName(QStringLiteral("CBStatus"));
    CBStatus->addItems({kStatusAktiv, kStatusGesperrt});
    // addItems on an empty box selects the first entry; -1 takes that back, so no status appears
    // chosen before a row is shown.
    CBStatus->setCurrentIndex(-1);
    sperrbar_ << CBStatus;
    // Index 1 is kStatusGesperrt only through the order in addItems above; changing that order
    // would colour the wrong status. The signal also comes when the program sets the index, so a
    // loaded row is coloured as well, and index 0 or -1 clears the colour.
    connect(CBStatus, &QComboBox::currentIndexChanged, this, [this](int i) {
        CBStatus->setStyleSheet(i == 1 ? QStringLiteral("QComboBox { background: rgb(255,21,21); }") : QString());
    });
    addFeld(g, 8, 0, label(QStringLiteral("Status")), CBStatus);

    // Counts on below the fixed rows 0 to 8. The six address lines take rows 9 to 14, the service
    // provider line row 15, and the final row 16 receives the stretch that pushes everything up.
    int row = 9;
    const std::pair<const char*, const char*> adresse[] = {{"Strasse", "Straße"}, {"Postfach", "Postfach"},
                                                           {"PLZP", "PLZ Postfach"}, {"LKZ", "LKZ"},
                                                           {"PLZS", "PLZ"},         {"Ort", "Ort"}};
    for (const auto& [col, caption] : adresse) addFeld(g, row++, 0, label(QString::fromUtf8(caption)), feld(QLatin1String(col)), 3);

    auto* dl = new QHBoxLayout;
    EdDienstleister = feld(QStringLiteral("Dienstleister"), QStringLiteral("EdDienstleister"));
    EdDienstleister->setMaximumWidth(90);
    // A number of 0 or below counts as own staff. Only typing arrives here, so code that sets the
    // field itself has to call setzeBeschriftung as well.
    connect(EdDienstleister, &QLineEdit::textEdited, this,
            [this](const QString& t) { setzeBeschriftung(dienstleisterNr(t) <= 0); });
    BtnDienstleister = knopf(QStringLiteral("BtnDienstleister"), QStringLiteral("externe Firma zuordnen"));
    BtnDLAufheben = knopf(QStringLiteral("BtnDLAufheben"), QStringLiteral("Verbindung zum externen Dienstleister  aufheben"));
    sperrbar_ << BtnDienstleister;
    dl->addWidget(label(QStringLiteral("Dienstleister")));
    dl->addWidget(EdDienstleister);
    dl->addWidget(BtnDienstleister);
    dl->addWidget(BtnDLAufheben);
    dl->addStretch();
    g->addLayout(dl, row++, 0, 1, 6);
    connect(BtnDienstleister, &QPushButton::clicked, this, [this] { dienstleisterWaehlen(); });
    connect(BtnDLAufheben, &QPushButton::clicked, this, [this] { dienstleisterAufheben(); });

    PInfo = new QFrame;
    PInfo->setObjectName(QStringLiteral("PInfo"));
    PInfo->setFrameShape(QFrame::StyledPanel);
    auto* iv = new QVBoxLayout(PInfo);
    lblInfo = label(QString(), QStringLiteral("lblInfo"));
    lblInfoDB = label(QString(), QStringLiteral("lblInfoDB"));
    iv->addWidget(lblInfo);
    iv->addWidget(lblInfoDB);
    PInfo->hide();
    // Covers rows 1 to 8 of column 5. It starts below row 0 because the LfdNr field already sits
    // there.
    g->addWidget(PInfo, 1, 5, 8, 1);
    g->setRowStretch(row, 1);
    return page;
}

// The left side holds four stamp fields in rows 0 to 3 and seven contact fields in rows 4 to 10;
// the note fills the column beside them.
QWidget* TFrm_Personal::buildDetail() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    int row = 0;
    const std::pair<const char*, const char*> stempel[] = {
        {"ErstDat", "angelegt am"}, {"ErstKenn", "angelegt von"}, {"AendDat", "geändert am"}, {"AendKenn", "geändert von"}};
    for (const auto& [c, caption] : stempel) {
        // The stamps are plain read-only edits outside the binding and felder_, so they do not
        // take part in change tracking.
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(c));
        e->setReadOnly(true);
        g->addWidget(label(QString::fromUtf8(caption)), row, 0);
        g->addWidget(e, row++, 1);
    }
    const std::pair<const char*, const char*> komm[] = {{"Telefon", "Telefon"}, {"Telefax", "Telefax"}, {"Mobil", "Mobil"},
                                                        {"EMail", "E-Mail"},     {"WWW", "Internet"},    {"Anrede1", "Anrede"},
                                                        {"Anrede2", "Briefanrede"}};
    for (const auto& [col, caption] : komm) {
        g->addWidget(label(QString::fromUtf8(caption)), row, 0);
        g->addWidget(feld(QLatin1String(col)), row++, 1);
    }
    g->addWidget(label(QStringLiteral("Bemerkung")), 0, 2);
    Bemerkung = bindung_.memo(new QPlainTextEdit, QStringLiteral("Bemerkung"));   // held to its column's length
    Bemerkung->setObjectName(QStringLiteral("Bemerkung"));
    Bemerkung->setToolTip(QStringLiteral("Doppelklick: Notiz-Editor"));
    sperrbar_ << Bemerkung;
    // row is 11 here, so the note spans 10 rows, from row 1 beside the second stamp to row 10
    // beside the last contact field.
    g->addWidget(Bemerkung, 1, 2, row - 1, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(row, 1);
    return page;
}

// The left half holds log-in, access level and menu profile, the right half the web account. The
// password edits bypass feld, so they are not in felder_ and buildUi has to name them itself for
// change tracking.
QWidget* TFrm_Personal::buildBerechtigung() {
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);
    auto* g = new QGridLayout;
    lblBenutzername = label(QString(), QStringLiteral("lblBenutzername"));
    g->addWidget(label(QStringLiteral("Benutzername")), 0, 0);
    g->addWidget(lblBenutzername, 0, 1);
    EdKennwort = new QLineEdit;
    EdKennwort->setObjectName(QStringLiteral("EdKennwort"));
    EdKennwortWh = new QLineEdit;
    EdKennwortWh->setObjectName(QStringLiteral("EdKennwortWh"));
    for (QLineEdit* e : {EdKennwort, EdKennwortWh}) {
        e->setEchoMode(QLineEdit::Password);   // no length limit: only its digest is stored, and the log-in takes it whole
        sperrbar_ << e;
    }
    g->addWidget(label(QStringLiteral("Kennwort")), 1, 0);
    g->addWidget(EdKennwort, 1, 1);
    lblKennwortHinweis = label(QString(), QStringLiteral("lblKennwortHinweis"));
    lblKennwortHinweis->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(lblKennwortHinweis, 1, 2);
    g->addWidget(label(QStringLiteral("Wiederholung")), 2, 0);
    g->addWidget(EdKennwortWh, 2, 1);
    BtnKennwortReset = knopf(QStringLiteral("BtnKennwortReset"), QStringLiteral("Kennwort zurücksetzen"));
    g->addWidget(BtnKennwortReset, 3, 1);
    connect(BtnKennwortReset, &QPushButton::clicked, this, [this] { kennwortZuruecksetzen(); });

    CBZugriff = new QComboBox;
    CBZugriff->setObjectName(QStringLiteral("CBZugriff"));
    // Entry i stands for the level zugriffsWert(i), so the order of kZugriffsStufen and that
    // function must agree. A disabled entry cannot be picked by the user, but setCurrentIndex can
    // still select it.
    CBZugriff->addItems(kZugriffsStufen);
    // a level above one's own is shown for a user who has it, never offered
    if (auto* m = qobject_cast<QStandardItemModel*>(CBZugriff->model()))
        for (int i = 0; i < m->rowCount(); ++i)
            if (zugriffsWert(i) > core::eigeneStufe(dm_)) m->item(i)->setEnabled(false);
    sperrbar_ << CBZugriff;
    g->addWidget(label(QStringLiteral("Berechtigung")), 4, 0);
    g->addWidget(CBZugriff, 4, 1);

    auto* menu = new QGroupBox(QStringLiteral("Zusatz-Buttons für"));
    menu->setObjectName(QStringLiteral("RGMenu"));
    auto* mv = new QVBoxLayout(menu);
    // The group only makes the buttons exclusive and gives them ids; the box above holds them on
    // screen. Each id is the index in kMenuProfile.
    RGMenu = new QButtonGroup(this);
    for (int i = 0; i < kMenuProfile.size(); ++i) {
        auto* r = new QRadioButton(kMenuProfile[i]);
        r->setObjectName(QStringLiteral("RBMenu%1").arg(i));
        RGMenu->addButton(r, i);
        mv->addWidget(r);
    }
    // The box stands for all its radio buttons, since disabling a parent widget disables its
    // children.
    sperrbar_ << menu;
    // The radio buttons are not in the list that buildUi passes to meldeAenderungen, so the change
    // is reported to state_ directly. idClicked comes only from a user's click; checking a button
    // in code leaves menuWahl_ as it was.
    connect(RGMenu, &QButtonGroup::idClicked, this, [this](int id) {
        menuWahl_ = id;
        state_.getippt();
    });
    g->addWidget(menu, 5, 0, 1, 2);
    BtnRechte = knopf(QStringLiteral("BtnRechte"), QStringLiteral("Zugriffs-Rechte"));
    g->addWidget(BtnRechte, 6, 0, 1, 2);
    connect(BtnRechte, &QPushButton::clicked, this, [this] { rechteOeffnen(); });
    g->setRowStretch(7, 1);
    h->addLayout(g);

    PWeb = new QFrame;
    PWeb->setObjectName(QStringLiteral("PWeb"));
    PWeb->setFrameShape(QFrame::StyledPanel);
    auto* wv = new QVBoxLayout(PWeb);
    auto* ids = new QHBoxLayout;
    lblWebId1 = label(QStringLiteral("keine"), QStringLiteral("lblWebId1"));
    lblWebId2 = label(QStringLiteral("keine"), QStringLiteral("lblWebId2"));
    ids->addWidget(label(QStringLiteral("WEB-Id 1:")));
    ids->addWidget(lblWebId1);
    ids->addWidget(label(QStringLiteral("WEB-Id 2:")));
    ids->addWidget(lblWebId2);
    ids->addStretch();
    wv->addLayout(ids);
    wv->addWidget(label(QStringLiteral("Gewerke/Firmen/Personen in der WEB-Anwendung")));
    CLGewerke = new QListWidget;
    CLGewerke->setObjectName(QStringLiteral("CLGewerke"));
    wv->addWidget(CLGewerke, 1);
    CBAlleGewerke = box(QStringLiteral("CBAlleGewerke"), QStringLiteral(" ALLE Gewerke"));
    CBKeineGewerke = box(QStringLiteral("CBKeineGewerke"), QStringLiteral(" KEINE Gewerke"));
    BtnGewerk = knopf(QStringLiteral("BtnGewerk"), QStringLiteral("Weiteres Gewerk/Firma/Person hinzufügen"));
    // The element type is spelled out because check boxes and a push button have different pointer
    // types, from which no common one would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{CBAlleGewerke, CBKeineGewerke, BtnGewerk}) {
        wv->addWidget(w);
        sperrbar_ << w;
    }
    sperrbar_ << CLGewerke;
    // clicked, unlike toggled, stays silent when code changes a box, so one handler can set the
    // other box without starting that box's handler.
    connect(CBAlleGewerke, &QCheckBox::clicked, this, [this] { alleGewerkeGeklickt(); });
    connect(CBKeineGewerke, &QCheckBox::clicked, this, [this] { keineGewerkeGeklickt(); });
    connect(BtnGewerk, &QPushButton::clicked, this, [this] { gewerkHinzufuegen(); });
    // itemChanged is also emitted when the program alters an entry. Without the check of laden_,
    // filling the list for a newly shown user could mark it as changed.
    connect(CLGewerke, &QListWidget::itemChanged, this, [this] {
        if (!laden_) gewerkeGeaendert_ = true;
    });
    h->addWidget(PWeb, 1);
    return page;
}

// The client list runs beside the staff row: it has its own save button, and none of its widgets
// is entered in sperrbar_ or in the row's change tracking.
QWidget* TFrm_Personal::buildMandanten() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    CBAlleMandanten = box(QStringLiteral("CBAlleMandanten"), QStringLiteral("  Zugriff auf ALLE Mandanten"));
    CBBestimmteMandanten = box(QStringLiteral("CBBestimmteMandanten"), QStringLiteral("  Zugriff nur auf bestimmte Mandanten"));
    v->addWidget(CBAlleMandanten);
    v->addWidget(CBBestimmteMandanten);
    CLMandanten = new QListWidget;
    CLMandanten->setObjectName(QStringLiteral("CLMandanten"));
    v->addWidget(CLMandanten, 1);
    auto* h = new QHBoxLayout;
    BtnMandant = knopf(QStringLiteral("BtnMandant"), QStringLiteral("Weiteren Mandanten hinzufügen"));
    BtnMandSpeichern = knopf(QStringLiteral("BtnMandSpeichern"), QStringLiteral("Mandanteneinstellung SPEICHERN"));
    // Nothing has been changed yet, so there is nothing to save.
    BtnMandSpeichern->setEnabled(false);
    h->addWidget(BtnMandant);
    h->addStretch();
    h->addWidget(BtnMandSpeichern);
    v->addLayout(h);
    connect(CBAlleMandanten, &QCheckBox::clicked, this, [this] { alleMandantenGeklickt(); });
    connect(CBBestimmteMandanten, &QCheckBox::clicked, this, [this] { bestimmteMandantenGeklickt(); });
    connect(BtnMandant, &QPushButton::clicked, this, [this] { mandantHinzufuegen(); });
    connect(BtnMandSpeichern, &QPushButton::clicked, this, [this] { schreibeMandanten(); });
    // The same guard as for the trades: only changes made outside program filling are passed on to
    // mandantenGeaendert.
    connect(CLMandanten, &QListWidget::itemChanged, this, [this] {
        if (!laden_) mandantenGeaendert();
    });
    return page;
}

} // namespace contacts
