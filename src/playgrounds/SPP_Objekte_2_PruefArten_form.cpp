/*
 * Drives a page that lists the inspection intervals of one record, edits a single row of them and,
 * apart from that, the record's hint for the inspector. zeige takes over the record and loads
 * kinds, list and hint; anlegen and aendern then switch state_, and setzeModus derives fields,
 * locks and buttons from it. Saving collects the fields in eingabe, hands them to
 * speicherePruefArt and reads the list again. Fills made by code run with laden_ set so that they
 * do not pass for input. The hint has its own save and its own test for changes, so row and hint
 * can be pending independently of each other.
 */
#include "playgrounds/SPP_Objekte_2_PruefArten_form.h"

#include "core/FeldBindung_form.h"
#include "core/AuftragsArten.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using core::Modus;
using platform::MessageService;

namespace {
// Serves twice: as the limit of the memo and as the cut applied to a stored hint before it is
// shown.
constexpr int kHinweisMax = 1000;

// Modes other than changing and adding share the text "INFO".
QString modusText(Modus m) {
    switch (m) {
    case Modus::Aendern: return QStringLiteral("ÄNDERN Eintrag");
    case Modus::Neu: return QStringLiteral("NEUER Eintrag");
    default: return QStringLiteral("INFO");
    }
}

} // namespace

// buildUi has to run before setzeModus, which uses the widgets, the navigator and the grid model
// without testing them for null.
PruefArtenSeite::PruefArtenSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent)
    : ZeilenSeite(rechte, parent), dm_(dm) {
    setObjectName(QStringLiteral("TSPruefArten"));
    buildUi();
    setzeModus(false);
}

PruefArtenSeite::~PruefArtenSeite() = default;

void PruefArtenSeite::buildUi() {
    auto* main = new QVBoxLayout(this);

    // The navigator comes first because seitenKopf places nav_ in the page's header.
    baueNavigator(QStringLiteral("wwDBNav0017"), QStringLiteral("wwNav017"), wwNav017_Del);

    main->addLayout(seitenKopf(nav_, PStatusVAKO017, QStringLiteral("PStatusVAKO017")));

    wwDBG017 = new QTableView;
    wwDBG017->setObjectName(QStringLiteral("wwDBG017"));
    modell_ = new core::GridModel(dm_.db(), this);
    modell_->setColumns({{QStringLiteral("PruefArtKZ"), QStringLiteral("Art"), 10},
                         {QStringLiteral("PruefArt"), QStringLiteral("Prüfart"), 30},
                         {QStringLiteral("PruefLfdNr"), QStringLiteral("PAKz"), 3, core::GridFormat::Integer},
                         {QStringLiteral("PruefAbstand"), QStringLiteral("Abstand"), 5, core::GridFormat::Integer},
                         {QStringLiteral("Einheit"), QStringLiteral("Einheit"), 10},
                         {QStringLiteral("LetztPrf"), QStringLiteral("Letzte"), 9, core::GridFormat::Date},
                         {QStringLiteral("LetztStatus"), QStringLiteral("FK"), 3, core::GridFormat::Integer},
                         {QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"), 80},
                         {QStringLiteral("NextPrf"), QStringLiteral("Nächste"), 9, core::GridFormat::Date}});
    // The hook reads LoeDat from the row although no column shows it, so the list's query has to
    // deliver that field.
    modell_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        if (!r.isNull(QStringLiteral("LoeDat"))) {   // deleted rows stay listed, struck through
            s.foreground = QColor(192, 192, 192);
            s.italic = s.strikeOut = true;
        }
        return s;
    });
    core::GridViewOptions o;
    // Activating a row only shows it in the fields and does not start a change. While a row is new
    // or changed this is skipped, as filling the fields would overwrite the input.
    o.activated = [this](int) {
        if (!state_.bearbeitet()) setzeModus(true);
    };
    core::setupGridView(wwDBG017, modell_, o);
    main->addWidget(wwDBG017, 1);

    auto* g = new QGridLayout;
    AUFTRAGSART = new QComboBox;
    AUFTRAGSART->setObjectName(QStringLiteral("AUFTRAGSART"));
    AUFTRAGSART->setEditable(true);
    AUFTRAGSART->setInsertPolicy(QComboBox::NoInsert);
    core::zeichenBreit(AUFTRAGSART, 40);
    // In an editable combo box the keys go to the inner line edit, so the filter has to sit there
    // and not on the box.
    AUFTRAGSART->lineEdit()->installEventFilter(this);
    // This signal also comes when code clears or fills the box, which is why artGewaehlt returns
    // at once while laden_ is set.
    connect(AUFTRAGSART, &QComboBox::currentIndexChanged, this, [this](int i) { artGewaehlt(i); });
    // Fields registered with bindung_ take part in the number check of speichern and in the list
    // of columns left as read. The kind code and the date field are not registered; eingabe reads
    // them directly.
    EdAtrArtLfdNr = bindung_.zeile(core::edit(QStringLiteral("EdAtrArtLfdNr")), QStringLiteral("PruefLfdNr"), QStringLiteral("Art-Nr"));
    wwEdPrfArtKz = core::edit(QStringLiteral("wwEdPrfArtKz"), 20);   // holds the whole code until it is saved
    // Both values come only from a chosen kind or from the row, so they are shown but cannot be
    // typed.
    for (QLineEdit* e : {EdAtrArtLfdNr, wwEdPrfArtKz}) core::nurLesen(e, true);
    wwDBEd_PruefArt = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_PruefArt")), QStringLiteral("PruefArt"), QStringLiteral("Prüfart"));
    wwDBEd_Abstand = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_Abstand")), QStringLiteral("PruefAbstand"), QStringLiteral("Abstand"));
    // textEdited reports typing only, not setText. An interval offered by artGewaehlt therefore
    // leaves abstandGetippt_ false, and the next choice of a kind may replace it.
    connect(wwDBEd_Abstand, &QLineEdit::textEdited, this, [this] {
        abstandGetippt_ = true;
        abstandGetippt();
    });
    wwDBCB_Einheit = new QComboBox;
    wwDBCB_Einheit->setObjectName(QStringLiteral("wwDBCB_Einheit"));
    wwDBCB_Einheit->setEditable(true);
    wwDBCB_Einheit->setInsertPolicy(QComboBox::NoInsert);
    wwDBCB_Einheit->addItems({QStringLiteral("Tag"), QStringLiteral("Woche"), QStringLiteral("Monat")});
    connect(wwDBCB_Einheit->lineEdit(), &QLineEdit::textEdited, this, [this] {
        abstandGetippt_ = true;
        einheitGetippt();
    });
    // activated is raised by the user's pick only, so a unit picked from the list protects the
    // interval just as a typed one does.
    connect(wwDBCB_Einheit, &QComboBox::activated, this, [this] { abstandGetippt_ = true; });
    bindung_.auswahl(wwDBCB_Einheit, QStringLiteral("Einheit"));
    wwDBEd_Bemerkung = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_Bemerkung")), QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"));
    AdvDTP_LetztPrf = new core::DatumFeld(QStringLiteral("AdvDTP_LetztPrf"));
    // The date field is missing from the list given to meldeAenderungen below, so it reports its
    // input to state_ itself, with the same laden_ guard.
    connect(AdvDTP_LetztPrf, &QLineEdit::textEdited, this, [this] {
        if (!laden_) state_.getippt();
    });
    wwDBEd_LetztStatus = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_LetztStatus")), QStringLiteral("LetztStatus"), QStringLiteral("FK"));
    core::nurLesen(wwDBEd_LetztStatus, true);
    LblLfdNr017 = core::label({}, QStringLiteral("LblLfdNr017"));
    LblLoeDat017 = core::label({}, QStringLiteral("LblLoeDat017"));
    BtnEntLoeI17 = core::knopf(QStringLiteral("BtnEntLoeI17"), QStringLiteral("LÖSCHUNG der Prüfart für Objekt AUFHEBEN"),
                               QStringLiteral("LÖSCHUNG der Prüfart für Objekt AUFHEBEN"));
    BtnEntLoeI17->hide();
    connect(BtnEntLoeI17, &QPushButton::clicked, this, [this] { loeschungAufheben(); });

    core::addFeld(g, 0, 0, QStringLiteral("Auftrags-Art"), AUFTRAGSART, 3);
    core::addFeld(g, 0, 4, QStringLiteral("Nr"), LblLfdNr017);
    core::addFeld(g, 1, 0, QStringLiteral("Art-Nr"), EdAtrArtLfdNr);
    core::addFeld(g, 1, 2, QStringLiteral("Kennung"), wwEdPrfArtKz);
    core::addFeld(g, 2, 0, QStringLiteral("Prüfart"), wwDBEd_PruefArt, 3);
    core::addFeld(g, 3, 0, QStringLiteral("Abstand"), wwDBEd_Abstand);
    core::addFeld(g, 3, 2, QStringLiteral("Einheit"), wwDBCB_Einheit);
    core::addFeld(g, 4, 0, QStringLiteral("Bemerkung"), wwDBEd_Bemerkung, 3);
    core::addFeld(g, 5, 0, QStringLiteral("Letzte Prüfung"), AdvDTP_LetztPrf);
    core::addFeld(g, 5, 2, QStringLiteral("FK"), wwDBEd_LetztStatus);
    core::addFeld(g, 6, 0, QStringLiteral("Gelöscht am"), LblLoeDat017);
    g->addWidget(BtnEntLoeI17, 6, 2, 1, 2);
    LblKeineArten = core::label(core::keineAuftragsArtenHinweis(), QStringLiteral("LblKeineArten"));
    LblKeineArten->setWordWrap(true);
    LblKeineArten->setStyleSheet(QStringLiteral("background: #FFFFE0; border: 1px solid #C0C0A0; padding: 4px;"));
    LblKeineArten->hide();
    g->addWidget(LblKeineArten, 7, 0, 1, 5);
    g->setColumnStretch(3, 1);
    main->addLayout(g);

    auto* hinweis = new QHBoxLayout;
    MPruefHinweis = new QPlainTextEdit;
    MPruefHinweis->setObjectName(QStringLiteral("MPruefHinweis"));
    // Room for four lines of text plus 12 pixels for the frame and margins.
    MPruefHinweis->setMaximumHeight(4 * MPruefHinweis->fontMetrics().height() + 12);
    core::begrenzeText(MPruefHinweis, kHinweisMax);
    BtnDelPruefHinweis = core::knopf(QStringLiteral("BtnDelPruefHinweis"), QStringLiteral("Löschen"));
    connect(BtnDelPruefHinweis, &QPushButton::clicked, this, [this] { hinweisLoeschen(); });
    BtnSetzPruefHinweis = core::knopf(QStringLiteral("BtnSetzPruefHinweis"), QStringLiteral("Setzen"),
                                      QStringLiteral("Hinweis für die Prüfung speichern"));
    connect(BtnSetzPruefHinweis, &QPushButton::clicked, this, [this] { hinweisSetzen(); });
    // the hint manager's button reads the hint again (the highest access level only)
    BtnHinwVw = core::knopf(QStringLiteral("BtnHinwVw"), QStringLiteral("Hinweis"), QStringLiteral("Prüfer-Hinweis neu lesen"));
    BtnHinwVw->setEnabled(dm_.GlZugriff == 99);
    connect(BtnHinwVw, &QPushButton::clicked, this, [this] {
        zeigeHinweis();
        if (satzGeaendert) satzGeaendert();
    });
    auto* links = new QVBoxLayout;
    links->addWidget(core::label(QStringLiteral("Hinweis für Prüfer des Objekts:")));
    links->addWidget(MPruefHinweis);
    hinweis->addLayout(links, 1);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BtnHinwVw);
    knoepfe->addWidget(BtnSetzPruefHinweis);
    knoepfe->addWidget(BtnDelPruefHinweis);
    hinweis->addLayout(knoepfe);
    main->addLayout(hinweis);

    // The two combo boxes appear twice, as box and as line edit, to cover picking as well as
    // typing. The hint memo is left out on purpose of the row's state: hinweisGetippt tracks it by
    // comparing texts.
    core::meldeAenderungen(state_, {wwDBEd_PruefArt, wwDBEd_Abstand, wwDBEd_Bemerkung, AUFTRAGSART->lineEdit(),
                                    wwDBCB_Einheit->lineEdit(), AUFTRAGSART, wwDBCB_Einheit},
                           [this] { return laden_; });
}

bool PruefArtenSeite::eventFilter(QObject* o, QEvent* e) {
    // A key in the empty order-kind box reads the pick list afresh and drops it down.
    if (o == AUFTRAGSART->lineEdit() && e->type() == QEvent::KeyPress && AUFTRAGSART->currentText().isEmpty()) {
        fuelleArten();
        AUFTRAGSART->showPopup();
    }
    // The key is not consumed here; the base class decides, so the character can still reach the
    // box after the list has dropped down.
    return ObjektSeite::eventFilter(o, e);
}

// Pending input is dropped without a question, so a caller that wants to keep it has to run
// speichereOffenes first. bezug_ is set before the rest because list, locks and hint depend on it,
// and the list is read before setzeModus because the buttons depend on its row count.
void PruefArtenSeite::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    state_.verworfen();
    fuelleArten();
    liesListe();
    setzeModus(false);
    zeigeHinweis();
}

// Drops both kinds of input. The hint goes back to the text last shown, without another read of
// the database.
void PruefArtenSeite::verwirf() {
    verwirfZeile();
    if (hinweisGetippt()) MPruefHinweis->setPlainText(hinweisGezeigt_);
}

// "Abbruch" of the rows' navigator: the row's input only, a typed hint stays.
void PruefArtenSeite::verwirfZeile() {
    // state_ is reset first, since setzeModus takes the mode display, the lock of the list and the
    // buttons from it. Clearing aufheben_ keeps an abandoned undeletion out of a later save.
    state_.verworfen();
    aufheben_ = false;
    setzeModus(false);
}

// A read-only memo never counts as typed. Both sides of the comparison come from memoText, so line
// breaks have the same form and do not look like a change.
bool PruefArtenSeite::hinweisGetippt() const {
    return !MPruefHinweis->isReadOnly() && core::memoText(MPruefHinweis) != hinweisGezeigt_;
}

bool PruefArtenSeite::geaendert() const { return ZeilenSeite::geaendert() || hinweisGetippt(); }

// The row goes first, and when it is refused the hint is not tried. If only the hint fails, the
// row is already saved and the result is still false.
bool PruefArtenSeite::speichereOffenes() {
    if (!ZeilenSeite::speichereOffenes()) return false;
    return !hinweisGetippt() || hinweisSetzen();
}

// Reads the kinds into a local list first, so a failed or empty read leaves arten_ and the box as
// they were. Items are added in the order of arten_, because artGewaehlt uses the box's index
// directly as an index into that list.
void PruefArtenSeite::fuelleArten() {
    try {
        const QList<AuftragsArt> arten = auftragsArten(dm_);
        // a new database has no kind yet: the user is told where to make one
        LblKeineArten->setVisible(arten.isEmpty() && arten_.isEmpty());
        if (arten.isEmpty()) return;   // the box keeps its items
        arten_ = arten;
    } catch (const db::DbError& e) {
        core::zeigeSchreibFehler(core::WriteResult::failed(e));
        return;
    }
    // clear() also wipes the typed text, so it is kept and put back. laden_ has to be set
    // meanwhile: the first item added to an empty box becomes current and would otherwise count as
    // a chosen kind.
    const QString text = AUFTRAGSART->currentText();
    laden_ = true;
    AUFTRAGSART->clear();
    for (const AuftragsArt& a : arten_) AUFTRAGSART->addItem(a.eintrag());
    setzeText(AUFTRAGSART, text);
    laden_ = false;
}

// Callers that have just written or deleted a row pass its LfdNr so that the list can be placed on
// it again. Without a record the model is emptied and no query runs.
void PruefArtenSeite::liesListe(int lfdNr) {
    if (bezug_.leer()) {
        modell_->clear();
        return;
    }
    QString fehler;
    if (!modell_->setQuery(pruefArtenAbfrage(dm_, bezug_.lfdNr), &fehler)) {
        MessageService::warning(kPruefArtenLesefehler);
        return;
    }
    modell_->fetchAll();   // a record has a handful of intervals
    stelleAuf(wwDBG017, modell_, QStringLiteral("LfdNr"), lfdNr);
}

std::optional<db::Row> PruefArtenSeite::aktuelleZeile() const { return playgrounds::aktuelleZeile(wwDBG017, modell_); }

// Does not choose a mode: it brings the page in line with the one state_ already has, so callers
// switch state_ first. With mitDaten the current row is loaded into the fields; when there is no
// current row it behaves as if mitDaten were false.
void PruefArtenSeite::setzeModus(bool mitDaten) {
    laden_ = true;
    const std::optional<db::Row> r = mitDaten ? aktuelleZeile() : std::nullopt;
    if (r) {
        fuelleFelder(*r);
    } else {   // the other fields keep what they show: "NEU" starts from it
        LblLfdNr017->clear();
        LblLoeDat017->clear();
        BtnEntLoeI17->hide();
    }
    // the box keeps its text but no pick, so choosing the same kind again counts as a choice
    setzeText(AUFTRAGSART, AUFTRAGSART->currentText());
    laden_ = false;
    state_.geladen();

    const Modus m = state_.modus();
    core::zeigeModus(PStatusVAKO017, m);
    // Colour and text are set after zeigeModus so that they win over whatever it put on the label.
    if (m == Modus::Aendern) PStatusVAKO017->setStyleSheet(QStringLiteral("background: purple; color: white;"));
    PStatusVAKO017->setText(modusText(m));

    // The lock depends on the record alone, not on the mode: the fields are open even while a row
    // is only being viewed, and closed without a record or for an external database.
    const bool offen = !bezug_.externeDb && !bezug_.leer();
    for (QLineEdit* e : {wwDBEd_PruefArt, wwDBEd_Abstand, wwDBEd_Bemerkung}) core::nurLesen(e, !offen);
    for (QWidget* w : {static_cast<QWidget*>(AUFTRAGSART), static_cast<QWidget*>(wwDBCB_Einheit),
                       static_cast<QWidget*>(AdvDTP_LetztPrf)})
        w->setEnabled(offen);
    // while a row is new or changed the list stays on it
    wwDBG017->setEnabled(!state_.bearbeitet());
    befehleSetzen();
}

// Callers set laden_ around this, because several of these fields are watched for changes. The
// kind box gets stored code and title, not a pick-list entry: code "HU" with title "Platz-Daten"
// shows as "HU Platz-Daten", whereas a list entry has the form "SPP-HU (title)".
void PruefArtenSeite::fuelleFelder(const db::Row& r) {
    LblLfdNr017->setText(r.str(QStringLiteral("LfdNr")));
    setzeText(AUFTRAGSART, r.str(QStringLiteral("PruefArtKZ")) + QStringLiteral(" ") + r.str(QStringLiteral("PruefArt")));
    wwEdPrfArtKz->setText(r.str(QStringLiteral("PruefArtKZ")));
    EdAtrArtLfdNr->setText(r.str(QStringLiteral("PruefLfdNr")));
    wwDBEd_PruefArt->setText(r.str(QStringLiteral("PruefArt")));
    wwDBEd_Abstand->setText(r.str(QStringLiteral("PruefAbstand")));
    setzeText(wwDBCB_Einheit, r.str(QStringLiteral("Einheit")));
    wwDBEd_Bemerkung->setText(r.str(QStringLiteral("Bemerkung")));
    const QDate letzte = r.date(QStringLiteral("LetztPrf"));
    AdvDTP_LetztPrf->setDatum(letzte);
    wwDBEd_LetztStatus->setText(r.str(QStringLiteral("LetztStatus")));
    const QDate geloescht = r.date(QStringLiteral("LoeDat"));
    LblLoeDat017->setText(platform::dateText(geloescht));
    // A row without a deletion date gives an invalid date, so the button for undoing a deletion
    // appears for deleted rows only.
    BtnEntLoeI17->setVisible(geloescht.isValid());
}

// Deleting needs a row opened for change as well as the right to delete; saving needs pending
// input. None of this is enabled without a record or for an external database, and setzeModus
// calls this last, when mode and list are settled.
void PruefArtenSeite::befehleSetzen() {
    const Modus m = state_.modus();
    const bool schreibt = !bezug_.externeDb && !bezug_.leer();
    const bool zeilen = modell_->rowCount() > 0;
    setzeGrundBefehle(schreibt, zeilen);
    nav_.speichern->setEnabled(schreibt && state_.bearbeitet());
    wwNav017_Del->setEnabled(schreibt && m == Modus::Aendern && state_.erlaubt(Modus::Loeschen));
    BtnEntLoeI17->setEnabled(schreibt && m == Modus::Aendern);
}

// Reads the hint afresh and replaces whatever the memo holds, typed text included. Setting
// hinweisGezeigt_ from the memo makes the shown text the new basis for hinweisGetippt. Writing
// needs the full or the change right, but no particular row mode.
void PruefArtenSeite::zeigeHinweis() {
    const QString hinweis = pruefHinweis(dm_, bezug_);
    MPruefHinweis->setPlainText(hinweis.left(kHinweisMax));
    hinweisGezeigt_ = core::memoText(MPruefHinweis);   // as the memo holds it (line breaks as "\n")
    MPruefHinweis->setStyleSheet(hinweis.isEmpty() ? QString() : QStringLiteral("QPlainTextEdit { background: yellow; }"));
    BtnDelPruefHinweis->setEnabled(!hinweis.isEmpty() && !bezug_.externeDb);
    const bool schreiben = !bezug_.externeDb && !bezug_.leer() && (state_.rechte().voll || state_.rechte().aendern);
    core::nurLesen(MPruefHinweis, !schreiben);
    BtnSetzPruefHinweis->setEnabled(schreiben);
}

void PruefArtenSeite::anlegen() {
    // wechsle stands last in the condition, so the mode is switched only when the record can be
    // written at all.
    if (bezug_.leer() || bezug_.externeDb || !state_.wechsle(Modus::Neu)) return;
    aktLfdNr_ = 0;
    aufheben_ = false;
    abstandGetippt_ = false;
    // Passing false leaves the texts of the row shown before in place as a starting point for the
    // new one, while its number and deletion date are cleared. The binding then forgets the row
    // read earlier, so that nothing is compared with it.
    setzeModus(false);
    bindung_.gelesen({});
    AUFTRAGSART->setFocus();
}

void PruefArtenSeite::aendern() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || bezug_.externeDb || !state_.wechsle(Modus::Aendern)) return;
    aktLfdNr_ = r->toInt(QStringLiteral("LfdNr"));
    // The row as read is kept for the save, which writes only what differs from it, together with
    // a text that names the row to the user.
    gelesen_ = {core::Record::fromRow(*r), QStringLiteral("Die Prüfart ") + r->str(QStringLiteral("PruefArt")).trimmed()};
    aufheben_ = false;
    abstandGetippt_ = false;
    // The fields are filled before the binding is given the row, so that they already show it when
    // it becomes the state to compare with.
    setzeModus(true);
    bindung_.gelesen(gelesen_);
}

// Collects the fields unchecked and unconverted, apart from the date; the checks follow in
// speicherePruefArt.
PruefArtEingabe PruefArtenSeite::eingabe() const {
    PruefArtEingabe e;
    e.artCode = wwEdPrfArtKz->text();
    e.artNummer = EdAtrArtLfdNr->text();
    e.titel = wwDBEd_PruefArt->text();
    e.abstand = wwDBEd_Abstand->text();
    e.einheit = wwDBCB_Einheit->currentText();
    e.bemerkung = wwDBEd_Bemerkung->text();
    e.letztPrf = AdvDTP_LetztPrf->datum();
    e.letztStatus = wwDBEd_LetztStatus->text();
    e.loeschungAufheben = aufheben_;
    // gelesen_ outlives the change it was read for. It is passed on only in change mode and only
    // when its LfdNr is that of the row being written, so a new row or another row is not compared
    // with an old reading.
    if (state_.modus() == Modus::Aendern && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == aktLfdNr_) {
        e.gelesen = gelesen_;
        e.wieBeimLesen = bindung_.wieBeimLesen();
    }
    return e;
}

// Nothing pending counts as success, which lets speichereOffenes go on to the hint. On a refusal
// or failure the mode and the input stay as they are for another try.
bool PruefArtenSeite::speichern() {
    if (!state_.bearbeitet()) return true;
    // a typed number the column cannot hold as typed is refused naming its field
    if (core::Record gebunden; !bindung_.werteOderMelden(gebunden)) return false;
    const core::WriteResult r = speicherePruefArt(dm_, bezug_, state_.modus(), aktLfdNr_, eingabe());
    if (r.isRefused()) {
        if (!r.message.isEmpty()) MessageService::warning(r.message);
        // The refusal names a column, and the cursor goes to the field where it can be corrected.
        // For PruefLfdNr that is the kind box, as the number field itself is read-only.
        if (r.field == QLatin1String("PruefAbstand")) wwDBEd_Abstand->setFocus();
        else if (r.field == QLatin1String("Einheit")) wwDBCB_Einheit->setFocus();
        else if (r.field == QLatin1String("PruefLfdNr")) AUFTRAGSART->setFocus();
        return false;
    }
    if (r.isFailed()) {
        core::zeigeSchreibFehler(r);
        return false;
    }
    state_.gespeichert();
    aufheben_ = false;
    // The key from the result is used and not aktLfdNr_, which is 0 for a new row. The list is
    // read again before setzeModus so that the buttons see the new row count.
    liesListe(int(r.key));
    setzeModus(false);
    return true;
}

// Fills the fields from the list's current row first, so that the question is about what the user
// sees. Input in the fields is thereby lost, and the page returns to viewing even when the user
// declines.
void PruefArtenSeite::loeschen() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (r) {
        laden_ = true;
        fuelleFelder(*r);
        laden_ = false;
    }
    // After the fill the box holds code, blank and title. A row with neither trims to an empty
    // text, gives 0 and is turned away like a missing row. A number above 0 also proves that r
    // holds a row, which the question below relies on.
    const int lfdNr = r && !AUFTRAGSART->currentText().trimmed().isEmpty() ? r->toInt(QStringLiteral("LfdNr")) : 0;
    if (lfdNr <= 0) {
        MessageService::warning(kKeinePruefArtZumLoeschen);
        return;
    }
    if (MessageService::confirmDestructive(pruefArtLoeschFrage(*r))) {
        const core::WriteResult w = loeschePruefArt(dm_, bezug_, lfdNr);
        if (w.isFailed()) MessageService::error(w.message);
        else if (w.isRefused() && !w.message.isEmpty()) MessageService::warning(w.message);
        // Read again after a failure or refusal too, so the list shows what is really stored; a
        // deleted row stays listed and can be selected again.
        liesListe(lfdNr);
    }
    state_.verworfen();
    aufheben_ = false;
    setzeModus(false);
}

// Writes nothing yet: the flag travels through eingabe and takes effect with the next save.
// getippt marks the row as changed, since no field was edited that would do so.
void PruefArtenSeite::loeschungAufheben() {
    if (state_.modus() != Modus::Aendern) return;
    aufheben_ = true;
    LblLoeDat017->clear();
    BtnEntLoeI17->hide();
    state_.getippt();
}

void PruefArtenSeite::artGewaehlt(int index) {
    if (laden_) return;
    // An emptied box takes back the kind number only; code, title and interval keep their texts.
    if (AUFTRAGSART->currentText().isEmpty()) {
        EdAtrArtLfdNr->clear();
        return;
    }
    // Index -1 means that no entry is picked, as with free text in the box, and leaves the fields
    // alone.
    if (index < 0 || index >= arten_.size() || arten_.at(index).artNr.isEmpty()) return;
    const AuftragsArt& art = arten_.at(index);
    EdAtrArtLfdNr->setText(art.nummer);
    wwDBEd_PruefArt->setText(art.titel);
    // The field holds the whole code, such as "SPP-HU", while the duplicate check below compares
    // the stored form "HU" obtained from pruefArtKZ.
    wwEdPrfArtKz->setText(art.artNr);
    // the kind's standard interval is offered: a new row takes it unless the user typed one, a changed
    // row only where it has none
    const bool leer = wwDBEd_Abstand->text().trimmed().isEmpty() && wwDBCB_Einheit->currentText().trimmed().isEmpty();
    // A new row still showing "6" and "Monat" from the row before takes "12" and "Monat" when such
    // a kind is chosen; had the user typed the 6, it would stay. In a changed row the 6 stays as
    // well, because leer asks for both fields to be blank.
    if (!art.abstand.isEmpty() && !abstandGetippt_ && (state_.modus() == Modus::Neu || leer)) {
        wwDBEd_Abstand->setText(art.abstand);
        setzeText(wwDBCB_Einheit, art.einheit);
    }
    if (state_.modus() != Modus::Neu) return;   // a changed row is checked when it is saved
    // Stays 0 when the lookup fails, so the entry goes on after the message. No row is excluded
    // from the lookup, since a new row has no number of its own yet.
    int vorhanden = 0;
    try {
        vorhanden = SQL_VAKO017_PrfArt(dm_, bezug_.lfdNr, art.nummer.toInt(), pruefArtKZ(art.artNr));
    } catch (const db::DbError&) {
        MessageService::error(kPruefArtLesefehler);   // the kind counts as not there
    }
    // A duplicate ends the new entry altogether and does not just reset the box. Deleted rows
    // count too, so a deleted kind has to be undeleted in its own row.
    if (vorhanden > 0) {
        MessageService::warning(pruefArtDoppelt(art.artNr, art.titel));
        verwirfZeile();
    }
}

void PruefArtenSeite::abstandGetippt() {
    // digits with the points of thousands ("1.000") are a number being typed; the save reads them
    static const QRegularExpression ziffern(QStringLiteral("^[\\s\\d.]*$"));
    // Lets through "12", "1.000" and an empty field; "12a" or "-3" brings the warning, again at
    // each further edit while the foreign character remains.
    if (ziffern.match(wwDBEd_Abstand->text()).hasMatch()) return;
    // the text stays for correction: emptied, a save would store no interval
    MessageService::warning(kAbstandNichtNumerisch);
    wwDBEd_Abstand->setFocus();
}

// Runs at each keystroke and completes by the first letter: "m" turns into "Monat" at once, and
// shortening that to "Mona" restores it. To get another unit the text has to be replaced or
// emptied. Unlike the interval, an unknown unit is removed from the box after the warning.
void PruefArtenSeite::einheitGetippt() {
    const QString text = wwDBCB_Einheit->currentText();
    if (text.isEmpty()) return;
    const std::optional<QString> einheit = einheitAus(text);
    if (einheit) {
        setzeText(wwDBCB_Einheit, *einheit);
        return;
    }
    MessageService::warning(kEinheitUnzulaessig);
    setzeText(wwDBCB_Einheit, {});
    wwDBCB_Einheit->setFocus();
}

// "Setzen": the memo's text becomes the record's hint (an empty text deletes it).
bool PruefArtenSeite::hinweisSetzen() {
    if (bezug_.leer() || bezug_.externeDb) return false;
    // a refused or failed write said why; the typed hint stays for another try
    // the hint as typed; blanks alone are no hint
    const QString hinweis = core::memoText(MPruefHinweis);
    // Trimming only decides whether there is a hint at all; the text is stored with its outer
    // blanks as typed.
    if (!core::SQL_WriteObjektHinweis(dm_, bezug_.lfdNr, hinweis.trimmed().isEmpty() ? QString() : hinweis)) return false;
    // Besides showing the stored text, this renews hinweisGezeigt_, so the saved hint no longer
    // counts as pending.
    zeigeHinweis();
    if (satzGeaendert) satzGeaendert();   // the list shows or drops the hint mark
    return true;
}

void PruefArtenSeite::hinweisLoeschen() {
    if (!MessageService::confirmDestructive(kPruefHinweisLoeschFrage)) return;
    const core::WriteResult r = loeschePruefHinweis(dm_, bezug_);
    if (r.isFailed()) MessageService::error(r.message);
    // Done after a failure too: the memo then shows the hint that is still stored, and the delete
    // button follows it.
    zeigeHinweis();
    if (r.ok() && satzGeaendert) satzGeaendert();   // the list drops the hint mark
}

} // namespace playgrounds
