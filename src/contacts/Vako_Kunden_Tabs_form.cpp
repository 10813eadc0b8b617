/*
 * Fills the tabs of the contact form and moves data between their widgets and the database
 * helpers. The form hands in its pages; KundenReiter puts a person editor, a panel for two
 * deviating addresses, an invoice page and several grids on them. kontaktGezeigt() sets the
 * contact number, and zeigeSeite() loads a page with it when that page comes into view. Open input
 * on the person or invoice page is stored before another tab is shown. Saving the contact takes
 * two calls in order: beimSpeichern() writes the addresses and collects failures, nachSpeichern()
 * reports them.
 */
#include "contacts/Vako_Kunden_Tabs_form.h"

#include "core/Befugnis.h"
#include "core/DokumentAblage.h"
#include "core/KundenDaten.h"
#include "core/FormBits_form.h"
#include "contacts/Vako_Kunden_Rechnung_form.h"
#include "contacts/Vako_Kunden_form.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Lookups.h"
#include "platform/DateiName.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace contacts {

using namespace core;   // the shared form pieces

using core::Record;
using core::WindowCall;
using core::WindowRegistry;
using platform::MessageService;

namespace {
const QString kLoeschFrage = QStringLiteral("Frage:\r\n\r\nSoll der Ansprechpartner gelöscht werden?");
const QString kErstGrunddaten =
    QStringLiteral("HINWEIS:\r\n\r\nBitte tragen Sie zuerst die Grunddaten ein,\r\nbevor Sie das Register wechseln!");

QFrame* panel(const QString& name) {
    auto* f = new QFrame;
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}
} // namespace

// Builds a table view together with its own GridModel. The model is a child of the view and goes
// away with it. fuelleGrid() and other callers cast t->model() straight back to GridModel, so a
// grid built here must keep this model.
QTableView* neuesGrid(const QString& name, const QList<Spalte>& spalten, std::function<Zeilenfarbe(const db::Row&)> farbe,
                      core::TDataModule01& dm, QWidget* parent) {
    auto* t = new QTableView(parent);
    t->setObjectName(name);
    auto* m = new core::GridModel(dm.db(), t);
    QList<core::GridColumn> cols;
    // A column without a title shows its field name as heading.
    for (const Spalte& s : spalten) {
        core::GridColumn c{s.feld, s.titel.isEmpty() ? s.feld : s.titel, s.zeichen};
        c.format = s.format;
        cols << c;
    }
    m->setColumns(cols);
    // The hook ignores its two int arguments and looks at the row alone, so a colour applies to
    // the whole row. farbe is moved into the lambda and must not be used after this line. Without
    // a colour function the grid keeps the style it has.
    if (farbe) m->setStyleHook([farbe = std::move(farbe)](const db::Row& r, int, int) { return gridStil(farbe(r)); });
    core::setupGridView(t, m);
    t->verticalHeader()->hide();
    // Widths are given in characters and turned into pixels here: with an average character width
    // of 7, a column of 15 gets 15 * 7 + 8 = 113 pixels.
    const int zeichen = t->fontMetrics().averageCharWidth();
    for (int i = 0; i < spalten.size(); ++i) t->setColumnWidth(i, spalten[i].zeichen * zeichen + 8);
    return t;
}

// Runs the query and selects the first row if there is one. The view must come from neuesGrid(),
// because the cast is unchecked. Failure is passed back as false and the caller decides whether to
// show a message. Selecting the row also fires the view's selection signals, which the person page
// listens to.
bool fuelleGrid(QTableView* t, const core::GridQuery& q, QString* fehler) {
    auto* m = static_cast<core::GridModel*>(t->model());
    const bool ok = m->setQuery(q, fehler);
    if (m->rowCount() > 0) t->selectRow(0);
    return ok;
}

// ---- contact persons -----------------------------------------------------------------------------

TAnsprechSeite::TAnsprechSeite(core::TDataModule01& dm, std::function<Record()> kontakt, QWidget* parent)
    : QWidget(parent), dm_(dm), kontakt_(std::move(kontakt)), state_(core::Bearbeitungsrechte::aus(dm)) {
    setObjectName(QStringLiteral("TAnsprechSeite"));
    auto* v = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    PStatus = new QLabel;
    PStatus->setObjectName(QStringLiteral("PStatusAnsprech"));
    PStatus->setMinimumWidth(70);
    PStatus->setAlignment(Qt::AlignCenter);
    BtnNeu = knopf(QStringLiteral("BtnAPNeu"), QStringLiteral("Neu"), QStringLiteral("Ansprechpartner anlegen"));
    BtnAendern = knopf(QStringLiteral("BtnAPAendern"), QStringLiteral("Ändern"));
    BtnSpeichern = knopf(QStringLiteral("BtnAPSpeichern"), QStringLiteral("Speichern"));
    BtnAbbruch = knopf(QStringLiteral("BtnAPAbbruch"), QStringLiteral("Abbruch"));
    BtnLoeschen = knopf(QStringLiteral("BtnAPLoeschen"), QStringLiteral("Löschen"));
    BtnErster = knopf(QStringLiteral("BtnAPErster"), QStringLiteral("|<"));
    BtnZurueck = knopf(QStringLiteral("BtnAPZurueck"), QStringLiteral("<"));
    BtnVor = knopf(QStringLiteral("BtnAPVor"), QStringLiteral(">"));
    BtnLetzter = knopf(QStringLiteral("BtnAPLetzter"), QStringLiteral(">|"));
    BtnAdresse = knopf(QStringLiteral("BtnAdresse"), QStringLiteral("Adresse"), QStringLiteral("Adressdaten in Zwischenablage schreiben"));
    nav->addWidget(PStatus);
    for (QPushButton* b : {BtnNeu, BtnAendern, BtnSpeichern, BtnAbbruch, BtnLoeschen, BtnErster, BtnZurueck, BtnVor, BtnLetzter})
        nav->addWidget(b);
    nav->addStretch();
    nav->addWidget(BtnAdresse);
    v->addLayout(nav);

    Grid = neuesGrid(QStringLiteral("GridAnsprech"),
                     {{"SuchName", "Suchname", 15}, {"Name1", "Nachname", 21}, {"Name2", "Vorname", 17}, {"Name3", "Titel", 11},
                      {"Telefon", "Telefon", 20}, {"Mobil", "Mobil", 20}, {"Telefax", "Telefax", 20}, {"EMail", "E-Mail", 30}},
                     {}, dm_);
    // Points at the model owned by Grid; it is not a second list and must not be deleted
    // separately.
    liste_ = static_cast<core::GridModel*>(Grid->model());
    Grid->setMinimumHeight(120);
    v->addWidget(Grid, 1);
    // Follows the selection made by mouse or keyboard. While a person is being edited the fields
    // must not be overwritten by another row, so the change is ignored then. The comparison with
    // aktuell_ ends the circle that arises because zeigeZeile() selects the row itself.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!state_.bearbeitet() && i.row() >= 0 && i.row() != aktuell_) zeigeZeile(i.row());
    });

    static const QHash<QString, QString> titel{
        {"SuchName", "Suchname"}, {"Name1", "Nachname"}, {"Name2", "Vorname"}, {"Name3", "Titel"}, {"Anrede1", "Anrede"},
        {"Anrede2", "Briefanrede"}, {"Abteilung", "Abteilung"}, {"Beruf", "Beruf"}, {"Stellung", "Stellung"},
        {"Vorgesetzter", "Vorgesetzter"}, {"Telefon", "Telefon"}, {"Telefax", "Telefax"}, {"Mobil", "Mobil"},
        {"EMail", "E-Mail"}, {"Strasse", "Straße"}, {"Postfach", "Postfach"}, {"PLZP", "PLZ Postfach"}, {"LKZ", "LKZ"},
        {"PLZS", "PLZ"}, {"Ort", "Ort"}};
    auto* g = new QGridLayout;
    int i = 0;
    for (const QString& f : kAnsprechFelder) {
        // The remark needs a multi-line field and is built separately below, so it is not part of
        // felder_. Code that walks felder_ has to treat it on its own, as setModus() and
        // speichern() do.
        if (f == QLatin1String("Bemerkung")) continue;
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("AP_") + f);
        bindung_.zeile(e, f, titel.value(f));
        felder_.append({f, e});
        // Two fields share one layout row: field 0 goes to row 0, column 0, field 1 to row 0,
        // column 2, and field 5 to row 2, column 2. The counter is raised after the skip above, so
        // the remark leaves no gap.
        addFeld(g, i / 2, (i % 2) * 2, titel.value(f), e);
        ++i;
    }
    v->addLayout(g);
    auto* unten = new QHBoxLayout;
    Bemerkung = bindung_.memo(new QPlainTextEdit, QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"));
    Bemerkung->setObjectName(QStringLiteral("AP_Bemerkung"));
    Bemerkung->setMaximumHeight(70);
    unten->addWidget(new QLabel(QStringLiteral("Bemerkung")));
    unten->addWidget(Bemerkung, 1);
    PVorschau = panel(QStringLiteral("PAPVorschau"));
    auto* pv = new QVBoxLayout(PVorschau);
    Vorschau = new QPlainTextEdit;
    Vorschau->setObjectName(QStringLiteral("MemoAPVorschau"));
    Vorschau->setReadOnly(true);
    Vorschau->setMaximumHeight(90);
    pv->addWidget(Vorschau);
    PVorschau->hide();
    unten->addWidget(PVorschau, 1);
    v->addLayout(unten);
    // Has to run after the loop above, because it hands the finished input widgets, remark
    // included, to the change tracking of state_.
    QList<QWidget*> eingaben{Bemerkung};
    for (const auto& [f, e] : felder_) eingaben << e;
    core::meldeAenderungen(state_, eingaben);

    // aktuell_ is left alone here, so it still names the row shown before. abbrechen() uses that
    // to go back to it, and speichern() therefore has to look at the mode and not at aktuell_
    // alone to tell a new person from a changed one.
    connect(BtnNeu, &QPushButton::clicked, this, [this] {
        bindung_.leeren();
        setModus(Modus::Neu);
        state_.geladen();
        felder_.first().second->setFocus();
    });
    connect(BtnAendern, &QPushButton::clicked, this, [this] {
        if (aktuell_ < 0) return;
        setModus(Modus::Aendern);
        state_.geladen();
    });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { abbrechen(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(BtnErster, &QPushButton::clicked, this, [this] { zeigeZeile(0); });
    // No range check is needed here: on the first row this passes -1, which zeigeZeile() turns
    // into 0.
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { zeigeZeile(aktuell_ - 1); });
    connect(BtnVor, &QPushButton::clicked, this, [this] { zeigeZeile(aktuell_ + 1); });
    connect(BtnLetzter, &QPushButton::clicked, this, [this] {
        // The model loads its rows in portions and rowCount() counts those loaded so far. Without
        // fetching the rest, this button would stop at the last loaded row instead of the last
        // person.
        liste_->fetchAll();
        zeigeZeile(liste_->rowCount() - 1);
    });
    connect(BtnAdresse, &QPushButton::clicked, this, [this] { adresse(); });
    // Comes last because it touches the buttons, fields and grid created above.
    setModus(Modus::Info);
}

// Loads the persons of one contact and shows the first. A number of 0 or below empties the list
// instead. Open input is dropped without asking, so callers must check bearbeitet() or store
// first, as zeigeSeite() and speichern() do.
void TAnsprechSeite::zeige(int lfdNr001) {
    lfdNr001_ = lfdNr001;
    state_.verworfen();
    // The old index belongs to the previous list. With -1 the selection of row 0 during the refill
    // counts as a change and is not taken for the row already shown.
    aktuell_ = -1;
    QString fehler;
    if (lfdNr001 <= 0) liste_->clear();
    else if (!fuelleGrid(Grid, ansprechAbfrage(dm_, lfdNr001), &fehler)) MessageService::error(fehler);
    // Needed even though filling the grid selects row 0: with an empty list nothing gets selected,
    // and this call then clears the fields.
    zeigeZeile(0);
    setModus(Modus::Info);
}

// Brings one row into the fields, the grid selection and aktuell_ together. Any index is accepted:
// missing rows are fetched first, then the index is limited to the list. With 30 rows in total, -1
// shows row 0 and 30 shows row 29.
void TAnsprechSeite::zeigeZeile(int index) {
    // Must come before the clamp below, since an upper bound of -1 under a lower bound of 0 is
    // undefined for std::clamp.
    if (liste_->rowCount() == 0) {
        aktuell_ = -1;
        bindung_.leeren();
        setModus(state_.modus());
        return;
    }
    while (index >= liste_->rowCount() && liste_->canFetchMore()) liste_->fetchMore();
    // Set before selectRow() further down. The selection handler then finds its row equal to
    // aktuell_ and does not call back into this method.
    aktuell_ = std::clamp(index, 0, liste_->rowCount() - 1);
    const db::Row& r = liste_->row(aktuell_);
    bindung_.fuelle(gelesenerAnsprechpartner(r));
    Grid->selectRow(aktuell_);
    // The mode itself stays the same; the call is there because several buttons depend on whether
    // aktuell_ names a row.
    setModus(state_.modus());
}

// Puts the mode on screen for the whole page and changes nothing if state_ turns the mode down.
// New needs a contact number, change needs a current row, and deleting is enabled in change mode
// but not while viewing or adding.
void TAnsprechSeite::setModus(Modus m) {
    if (!state_.wechsle(m)) return;
    const bool edit = m != Modus::Info;
    zeigeModus(PStatus, m);
    for (const auto& [f, e] : felder_) core::nurLesen(e, !edit);
    core::nurLesen(Bemerkung, !edit);
    const bool kontakt = lfdNr001_ > 0;
    const bool zeile = aktuell_ >= 0;
    BtnNeu->setEnabled(!edit && kontakt && state_.erlaubt(Modus::Neu));
    BtnAendern->setEnabled(!edit && zeile && state_.erlaubt(Modus::Aendern));
    for (QPushButton* b : {BtnErster, BtnZurueck, BtnVor, BtnLetzter}) b->setEnabled(!edit && zeile);
    BtnLoeschen->setEnabled(m == Modus::Aendern);
    BtnSpeichern->setEnabled(edit);
    BtnAbbruch->setEnabled(edit);
    // The grid stays locked during editing so that aktuell_ keeps naming the row being edited;
    // speichern() and loeschen() read the key from that row.
    Grid->setEnabled(!edit);
}

// Stores the person being edited and returns whether the caller may go on. Without open input
// there is nothing to store and the answer is true. On false the page stays in edit mode with the
// typed values, so the user can correct them.
bool TAnsprechSeite::speichern() {
    if (!state_.bearbeitet()) return true;
    Record rec;
    if (!bindung_.werteOderMelden(rec)) return false;
    // A key of 0 stands for a new person. In change mode on a row with LfdNr 42 the key is 42; in
    // new mode it is 0 even though aktuell_ may still point at that row.
    const int lfdNr = state_.modus() == Modus::Aendern && aktuell_ >= 0 ? liste_->row(aktuell_).toInt(QStringLiteral("LfdNr")) : 0;
    // the row as the list read it: the list stays as it was while the page is edited
    const core::WriteResult r =
        speichereAnsprechpartner(dm_, lfdNr001_, lfdNr, rec, lfdNr > 0 ? gelesenerAnsprechpartner(liste_->row(aktuell_)) : core::GelesenerSatz{});
    if (!r.ok()) {
        MessageService::error(r.message);
        // The refused column gets the focus. The remark is not in felder_, so it is compared by
        // name when the search there finds nothing.
        if (r.isRefused() && !core::fokusAufSpalte(felder_, r.field) && r.field.compare(QStringLiteral("Bemerkung"), Qt::CaseInsensitive) == 0)
            Bemerkung->setFocus();
        return false;
    }
    // The new or changed person can sit anywhere in the reloaded list, so it is looked up by key
    // after all rows are fetched. If the key is not found, the first row shown by zeige() remains.
    const int neu = int(r.key);
    zeige(lfdNr001_);
    liste_->fetchAll();
    for (int i = 0; i < liste_->rowCount(); ++i) {
        if (liste_->row(i).toInt(QStringLiteral("LfdNr")) == neu) {
            zeigeZeile(i);
            break;
        }
    }
    return true;
}

// Drops the input and refills the fields from the row aktuell_ still names. Cancelling a new
// person thus returns to the one shown before, and with an empty list the fields are cleared.
// Without open input the call has no effect, which is why KundenReiter can call it
// unconditionally.
void TAnsprechSeite::abbrechen() {
    if (!state_.bearbeitet()) return;
    state_.verworfen();
    zeigeZeile(aktuell_);
}

// The question is asked only when a row is current. The list is read again even after a failed
// delete, so it shows what the database holds; zeige() also leaves the edit mode and returns to
// the first person.
void TAnsprechSeite::loeschen() {
    if (aktuell_ < 0 || !MessageService::confirmDestructive(kLoeschFrage)) return;
    const core::WriteResult r = loescheAnsprechpartner(dm_, liste_->row(aktuell_).toInt(QStringLiteral("LfdNr")));
    if (!r.ok()) MessageService::error(r.message);
    zeige(lfdNr001_);
}

// Works from the text in the fields, so unsaved typing is included, and gets the contact through
// the callback at this moment. The P.O. box question is handed over as a function, which leaves it
// to ansprechAdresse() whether to ask.
void TAnsprechSeite::adresse() {
    Record person;
    for (const auto& [f, e] : felder_) person.set(f, e->text());
    const QStringList zeilen = ansprechAdresse(person, kontakt_(), [] { return MessageService::confirm(kPostfachFrage); });
    BtnAdresse->setText(QStringLiteral("Export"));
    Vorschau->setPlainText(zeilen.join(QLatin1Char('\n')));
    PVorschau->show();
    // The clipboard text uses CR LF and ends with one, unlike the preview: lines A and B become
    // "A\r\nB\r\n" here and "A\nB" there.
    QGuiApplication::clipboard()->setText(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// ---- deviating addresses -------------------------------------------------------------------------

TAbwAdrPanel::TAbwAdrPanel(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("TAbwAdrPanel"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(baueSpalte(ls_, QStringLiteral("Lieferschein-Anschrift")));
    h->addWidget(baueSpalte(re_, QStringLiteral("Rechnungs-Anschrift")));
}

// Builds one address column. captions and kAbwFelder are read with the same index, so their order
// must match, and kAbwFelder may not grow beyond the nine captions without a new one here.
QWidget* TAbwAdrPanel::baueSpalte(AbwSpalte& s, const QString& titel) {
    static const QStringList captions = {QStringLiteral("Name 1"),       QStringLiteral("Name 2"), QStringLiteral("Name 3"),
                                         QStringLiteral("Straße"),       QStringLiteral("Postfach"),
                                         QStringLiteral("PLZ Postfach"), QStringLiteral("LKZ"),    QStringLiteral("PLZ"),
                                         QStringLiteral("Ort")};
    auto* f = panel(s.art == AbwArt::Lieferschein ? QStringLiteral("PAbwLS") : QStringLiteral("PAbwRE"));
    auto* g = new QGridLayout(f);
    g->addWidget(new QLabel(QStringLiteral("<b>") + titel + QStringLiteral("</b><br>(wenn von Hauptadresse abweichend)")), 0, 0, 1, 2);
    for (int i = 0; i < kAbwFelder.size(); ++i) {
        QLineEdit* e = spaltenFeld(QStringLiteral("VAKO002"), kAbwFelder[i], abwTitel(s.art) + QLatin1Char('_') + kAbwFelder[i]);
        // textEdited fires for typing but not for setText(), so loading an address does not mark
        // the column as changed. s is held by reference and must therefore be a member of the
        // panel, as ls_ and re_ are.
        connect(e, &QLineEdit::textEdited, this, [&s] { s.getippt = true; });
        s.felder.append({kAbwFelder[i], e});
        // Shifted by one because row 0 holds the heading.
        g->addWidget(new QLabel(captions[i]), i + 1, 0);
        g->addWidget(e, i + 1, 1);
    }
    return f;
}

// Forgets the typed mark and the address as read along with the texts. If either were kept,
// schreiben() could work with the state of a previous contact.
void TAbwAdrPanel::leeren() {
    for (AbwSpalte* s : {&ls_, &re_}) {
        for (const auto& [f, e] : s->felder) e->clear();
        s->getippt = false;
        s->gelesen.reset();
    }
}

// Loads both addresses and returns true if at least one exists; kontaktGezeigt() ticks the check
// box by that. Both columns are emptied first, so a contact with just a delivery address does not
// keep the invoice address of the one before. A number of 0 or below leaves them empty.
bool TAbwAdrPanel::laden(int lfdNr001) {
    leeren();
    bool da = false;
    for (AbwSpalte* s : {&ls_, &re_}) {
        std::optional<Record> r;
        // Caught inside the loop: an error in one column is reported and leaves that column empty,
        // while the other is still loaded.
        try {
            r = lfdNr001 > 0 ? ladeAbwAdresse(dm_, lfdNr001, s->art) : std::nullopt;
        } catch (const db::DbError& e) {
            MessageService::error(core::datenbankFehler(e));
        }
        if (!r) continue;
        da = true;
        // Kept unchanged while the user types, because schreiben() hands it over together with the
        // new values.
        s->gelesen = r;
        for (const auto& [f, e] : s->felder) e->setText(r->str(f));
    }
    return da;
}

void TAbwAdrPanel::setBearbeitbar(bool on) {
    for (AbwSpalte* s : {&ls_, &re_})
        for (const auto& [f, e] : s->felder) core::nurLesen(e, !on);
}

// Writes the columns the user has typed in and skips the others. A failure does not stop the
// second column; it is added to the list and shown later by nachSpeichern(), so no message box
// opens from here.
void TAbwAdrPanel::schreiben(int lfdNr001, QStringList& fehler) {
    for (AbwSpalte* s : {&ls_, &re_}) {
        if (!s->getippt) continue;
        Record rec;
        for (const auto& [f, e] : s->felder) rec.set(f, e->text());
        if (!schreibeAbwAdresse(dm_, lfdNr001, s->art, rec, s->gelesen).ok()) fehler << abwFehler(s->art);
    }
}

// ---- the tabs of the contact form ----------------------------------------------------------------

namespace {
constexpr core::GridFormat kDatum = core::GridFormat::Date;
// Each entry holds field, heading, width in characters and, where given, a format. Columns without
// the fourth value use the default format.
const QList<Spalte> kNachweisSpalten = {{"Platz", "Platz", 50},         {"Objekt", "Objekt", 50},     {"ObjektIdNr", "O-Id", 15},
                                        {"Inbetrieb", "Inbetrieb", 10, kDatum}, {"Garantie", "Garantie", 10, kDatum}, {"EntferntDat", "entfernt", 10, kDatum},
                                        {"LoeDat", "Gelöscht", 10, kDatum},     {"Fehlerklasse", "FK", 3}};
const QList<Spalte> kAufgabenSpalten = {{"Platzname", "Platz", 25}, {"Objekt", "Objekt", 15},  {"Datum", "Atr-Datum", 10, kDatum},
                                        {"Prioritaet", "P", 2},     {"Termin", "Termin", 10, kDatum},  {"Vorlage", "Vorlage", 10, kDatum},
                                        {"Erledigt", "Erledigt", 10, kDatum}, {"Kurztext", "Aufgabe", 45}, {"Gewerk", "Gewerk", 20},
                                        {"Name", "Name", 20},       {"Druck_Datum", "Druck", 10, kDatum}, {"lfdnrA", "AId", 5},
                                        {"lfdnrB", "BId", 5}};
const QList<Spalte> kDokumentSpalten = {{"Art", "Art", 15},       {"OrgDatum", "Originaldatum", 9, kDatum},  {"Datum", "UebDatum", 9, kDatum},
                                        {"Titel", "Titel", 50},   {"Stichwort", "Stichwort", 40},
                                        {"DateiName", "Dokumenten-Name (extern)", 25}};

// A widget takes one layout, so this may run once per page. Pages with several widgets keep the
// returned pointer and add to it.
QVBoxLayout* seitenLayout(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    return v;
}
} // namespace

KundenReiter::KundenReiter(TFrm_Kunden& form, core::TDataModule01& dm, const Seiten& s, std::function<void(int)> kontaktZeigen)
    : QObject(&form), form_(form), dm_(dm), s_(s), kontaktZeigen_(std::move(kontaktZeigen)), vako001_(istVako001(dm)) {
    // The page gets a function and not a copy of the contact, so an address export sees what the
    // form's fields hold at that moment.
    ansprech_ = new TAnsprechSeite(dm_, [this] { return kontakt(); });
    seitenLayout(s_.ansprech)->addWidget(ansprech_);

    auto* vn = seitenLayout(s_.nachweise);
    lblNachweise = new QLabel;
    lblNachweise->setObjectName(QStringLiteral("lblNachweise"));
    GridNachweise = neuesGrid(QStringLiteral("GridNachweise"), kNachweisSpalten, [](const db::Row& r) { return nachweisFarbe(r); }, dm_);
    vn->addWidget(lblNachweise);
    vn->addWidget(GridNachweise, 1);

    GridAufgaben = neuesGrid(QStringLiteral("GridAufgaben"), kAufgabenSpalten, [](const db::Row& r) { return aufgabeFarbe(r); }, dm_);
    seitenLayout(s_.aufgaben)->addWidget(GridAufgaben, 1);

    auto* vd = seitenLayout(s_.dokumente);
    BtnDokuVw = knopf(QStringLiteral("BtnDokuVw"), QStringLiteral("Dokumenten-Vw"));
    lblKeineDokumente = new QLabel(kKeineDokumente);
    lblKeineDokumente->setObjectName(QStringLiteral("lblKeineDokumente"));
    GridDokumente = neuesGrid(QStringLiteral("GridDokumente"), kDokumentSpalten, {}, dm_);
    auto* dl = new QHBoxLayout;
    dl->addWidget(BtnDokuVw);
    dl->addStretch();
    vd->addLayout(dl);
    vd->addWidget(lblKeineDokumente);
    vd->addWidget(GridDokumente, 1);
    connect(BtnDokuVw, &QPushButton::clicked, this, [this] { dokumenteVw(); });
    connect(GridDokumente, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { dokumentOeffnen(i.row()); });

    rechnung_ = new TRechnungSeite(dm_);
    seitenLayout(s_.rechnung)->addWidget(rechnung_);

    abwAdr_ = new TAbwAdrPanel(dm_);
    auto* va = seitenLayout(s_.abwAdr);
    va->setContentsMargins(0, 0, 0, 0);
    va->addWidget(abwAdr_);
    baueLeiste();
    // Gives the address panel the form's current mode at once; abwAdr_ has to exist by then.
    modusGeaendert();

    // QLineEdit has no double-click signal, hence the event filter. A form without this field
    // simply goes without the shortcut.
    if (auto* ref = form_.findChild<QLineEdit*>(QStringLiteral("EdRefKdNr"))) ref->installEventFilter(this);
}

void KundenReiter::baueLeiste() {
    auto* main = qobject_cast<QVBoxLayout*>(form_.layout());
    auto* leiste = new QWidget;
    leiste->setObjectName(QStringLiteral("PKundenLeiste"));
    auto* h = new QHBoxLayout(leiste);
    h->setContentsMargins(0, 0, 0, 0);
    BtnVorschau = knopf(QStringLiteral("BtnVorschau"), QStringLiteral("Vorschau/Export"), QStringLiteral("Adressdaten in Zwischenablage schreiben"));
    BtnKarte = knopf(QStringLiteral("BtnKarte"), QStringLiteral("Karte"), QStringLiteral("Objekt in Landkarte anzeigen"));
    BtnPruefungen = knopf(QStringLiteral("BtnPruefungen"), QStringLiteral("Prüfungen"), QStringLiteral("Plätze, Prüfungen"));
    // The button is created in either case and merely hidden, so other code can use the pointer
    // without a check.
    BtnPruefungen->setVisible(vako001_);
    h->addWidget(BtnVorschau);
    h->addWidget(BtnKarte);
    h->addWidget(BtnPruefungen);
    h->addStretch();
    connect(BtnVorschau, &QPushButton::clicked, this, [this] { vorschau(); });
    connect(BtnKarte, &QPushButton::clicked, this, [this] { karte(); });
    connect(BtnPruefungen, &QPushButton::clicked, this, [this] {
        WindowRegistry::open(&form_, dm_, WindowCall{QStringLiteral("TFrm_PrfUebersicht"), QStringLiteral("Prüfungen"), {}, {}});
    });

    PVorschau = panel(QStringLiteral("PVorschau"));
    auto* pv = new QGridLayout(PVorschau);
    MemoAnschrift = new QPlainTextEdit;
    MemoAnschrift->setObjectName(QStringLiteral("MemoAnschrift"));
    MemoListenkopf = new QPlainTextEdit;
    MemoListenkopf->setObjectName(QStringLiteral("MemoListenkopf"));
    for (QPlainTextEdit* m : {MemoAnschrift, MemoListenkopf}) {
        m->setReadOnly(true);
        m->setMaximumHeight(150);
    }
    auto* zu = knopf(QStringLiteral("BtnVorschauZu"), QStringLiteral("X"));
    connect(zu, &QPushButton::clicked, PVorschau, &QWidget::hide);
    pv->addWidget(new QLabel(QStringLiteral("Vorschau Anschriftenfeld:")), 0, 0);
    pv->addWidget(new QLabel(QStringLiteral("Vorschau Listenkopf:")), 0, 1);
    pv->addWidget(zu, 0, 2);
    pv->addWidget(MemoAnschrift, 1, 0);
    pv->addWidget(MemoListenkopf, 1, 1, 1, 2);
    PVorschau->hide();

    PReferenz = panel(QStringLiteral("PReferenz"));
    auto* pr = new QVBoxLayout(PReferenz);
    pr->addWidget(new QLabel(QStringLiteral("Referenzierte Kunden")));
    GridReferenz = neuesGrid(QStringLiteral("GridReferenz"), {{"LfdNr", "Nr", 12}, {"KdNr", "KdNr", 12}, {"Text", "Kontakt", 60}}, {}, dm_);
    GridReferenz->horizontalHeader()->setStretchLastSection(true);
    GridReferenz->setMaximumHeight(140);
    pr->addWidget(GridReferenz);
    connect(GridReferenz, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const auto* liste = static_cast<const core::GridModel*>(GridReferenz->model());
        if (!i.isValid() || i.row() >= liste->rowCount()) return;
        if (const int lfdNr = liste->row(i.row()).toInt(QStringLiteral("LfdNr")); lfdNr > 0) kontaktZeigen_(lfdNr);
    });
    PReferenz->hide();

    if (main) {
        // Index 2 places the bar third in the form's layout, after the first two items. The
        // preview and the reference list go to the end.
        main->insertWidget(2, leiste);
        main->addWidget(PVorschau);
        main->addWidget(PReferenz);
    }
}

// The contact as the form's fields hold it (typed values included).
Record KundenReiter::kontakt() const {
    Record r;
    r.set(QStringLiteral("LfdNr"), form_.lfdNr());
    // This field's object name differs from its column; for the others below the two are the same.
    // A field that is not found is left out of the record.
    if (auto* e = form_.findChild<QLineEdit*>(QStringLiteral("EdSuchName"))) r.set(QStringLiteral("SuchName"), e->text());
    for (const char* f : {"Name1", "Name2", "Name3", "Strasse", "Postfach", "PLZP", "LKZ", "PLZS", "Ort", "KoordN", "KoordO"})
        if (auto* e = form_.findChild<QLineEdit*>(QLatin1String(f))) r.set(QLatin1String(f), e->text());
    return r;
}

// Switches the tabs to another contact. The number is set first because zeigeSeite() reads it, and
// open input is cancelled before the visible page is loaded, since zeigeSeite() skips a person or
// invoice page that is still being edited.
void KundenReiter::kontaktGezeigt(int lfdNr001) {
    lfdNr001_ = lfdNr001;
    PVorschau->hide();
    const bool da = abwAdr_->laden(lfdNr001);
    if (da && s_.cbAbwAdr) s_.cbAbwAdr->setChecked(true);
    else if (s_.cbAbwAdr) s_.cbAbwAdr->setChecked(false);
    zeigeReferenzen(lfdNr001);
    ansprech_->abbrechen();
    rechnung_->abbrechen();
    // a page already open shows the new contact's data, never the previous one's
    QWidget* page = s_.tabs->currentWidget();
    // These two tabs open windows of their own and have no content to load here.
    if (page != s_.objekte && page != s_.auftraege) zeigeSeite(page);
}

// Reads the page's data afresh each time it comes into view. The person and invoice pages are left
// alone while they are being edited, because a reload would discard the input.
void KundenReiter::zeigeSeite(QWidget* page) {
    if (page == s_.ansprech && !ansprech_->bearbeitet()) ansprech_->zeige(lfdNr001_);
    else if (page == s_.nachweise) zeigeNachweise();
    else if (page == s_.aufgaben) zeigeAufgaben();
    else if (page == s_.dokumente) zeigeDokumente();
    else if (page == s_.rechnung && !rechnung_->bearbeitet()) {
        const auto* name = form_.findChild<QLabel*>(QStringLiteral("lblName"));
        rechnung_->lesen(lfdNr001_, name ? name->text() : QString());
    }
}

void KundenReiter::modusGeaendert() { abwAdr_->setBearbeitbar(form_.modus() != Modus::Info); }

// The checks run from cheap to costly: the database lookup of the address types is reached only
// with vako001_ set and a number above 0. In the other cases the grid is emptied, and a panel
// without rows is hidden.
void KundenReiter::zeigeReferenzen(int lfdNr001) {
    const bool liste = vako001_ && lfdNr001 > 0 && !adrArtenAus(core::SQL_VAKO001_AdrArt(dm_, lfdNr001), true).parvex;
    if (!liste) static_cast<core::GridModel*>(GridReferenz->model())->clear();
    else if (!fuelleGrid(GridReferenz, referenzAbfrage(dm_, lfdNr001))) MessageService::error(kReferenzFehler);
    PReferenz->setVisible(GridReferenz->model()->rowCount() > 0);
}

// A double click on the reference customer number shows the reference contact.
bool KundenReiter::eventFilter(QObject* watched, QEvent* event) {
    // The double click is consumed only when a reference number above 0 exists; otherwise the
    // field handles it as usual.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("EdRefKdNr") && form_.gruppe() > 0) {
        kontaktZeigen_(form_.gruppe());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool KundenReiter::zeigtAnsprech() const { return s_.tabs->currentWidget() == s_.ansprech; }

// Narrower than seiteMitEingabe() for persons: that one asks whether the page is in edit mode,
// this one asks getippt().
bool KundenReiter::eingabeOffen() const { return ansprech_->getippt() || rechnung_->bearbeitet(); }

// Decides what happens when the user picks a tab. Open input is dealt with first, and if it cannot
// be stored the old tab is brought back. False is returned where the chosen page gets no content:
// for a new contact, and for the two tabs that open a window instead.
bool KundenReiter::tabGewechselt(QWidget* page) {
    PVorschau->hide();
    // zeigeAufgaben() shows the grid again if it has rows, so the tasks of an earlier visit do not
    // appear in between.
    GridAufgaben->hide();
    // rechnungVorher_ is the tab accepted last and is updated only after this check. If leaving
    // fails it still names the invoice page, so the next attempt to leave is checked again, and
    // switching back to that page passes without a second call to verlassen().
    if (rechnungVorher_ == s_.rechnung && page != s_.rechnung && !rechnung_->verlassen()) {
        s_.tabs->setCurrentWidget(s_.rechnung);   // the conditions could not be stored: back to them
        return true;
    }
    rechnungVorher_ = page;
    if (page != s_.ansprech && ansprech_->bearbeitet() && !ansprech_->speichern()) {
        s_.tabs->setCurrentWidget(s_.ansprech);   // the person could not be stored: back to it
        return true;
    }
    // The address page is open in each mode; the check for a new contact comes after it because
    // the basic data are entered there.
    if (page == s_.anschrift) return true;
    if (form_.modus() == Modus::Neu) {
        MessageService::information(kErstGrunddaten);
        return false;
    }
    if (page == s_.objekte) {
        oeffneObjekte();
        return false;
    } else if (page == s_.auftraege) {
        oeffneAuftraege();
        return false;
    }
    zeigeSeite(page);
    return true;
}

bool KundenReiter::schliessenErlaubt() { return !rechnung_->bearbeitet() || rechnung_->verlassen(); }

// Asks in the same order as eingabeGesichert(), persons before invoice. nullptr means that neither
// page is being edited.
QWidget* KundenReiter::seiteMitEingabe() const {
    if (ansprech_->bearbeitet()) return s_.ansprech;
    return rechnung_->bearbeitet() ? s_.rechnung : nullptr;
}

// Stops at the first page that cannot be stored, so the invoice page is not asked once the person
// has failed.
bool KundenReiter::eingabeGesichert() {
    if (ansprech_->bearbeitet() && !ansprech_->speichern()) return false;
    return schliessenErlaubt();
}

// Takes the number as a parameter because lfdNr001_ changes only in kontaktGezeigt() and need not
// yet hold the number of a contact just created. Clearing the list first keeps failures of an
// earlier save out of this one.
void KundenReiter::beimSpeichern(int lfdNr001) {
    fehler_.clear();
    abwAdr_->schreiben(lfdNr001, fehler_);
}

// Second half of the save; the list is emptied so that no message appears twice.
void KundenReiter::nachSpeichern() {
    for (const QString& f : std::as_const(fehler_)) MessageService::error(f);
    fehler_.clear();
}

void KundenReiter::abbruch() {
    ansprech_->abbrechen();
    rechnung_->abbrechen();
}

// ---- actions -------------------------------------------------------------------------------------

void KundenReiter::vorschau() {
    const Record k = kontakt();
    // The question comes up only if a P.O. box is filled in; otherwise the street address is used
    // without asking.
    const bool postfach = !k.isEmpty(QStringLiteral("Postfach")) && MessageService::confirm(kPostfachFrage);
    const AdressVorschau v = adressVorschau(k, postfach);
    MemoAnschrift->setPlainText(v.anschrift.join(QLatin1Char('\n')));
    MemoListenkopf->setPlainText(v.listenkopf.join(QLatin1Char('\n')));
    PVorschau->show();
    // The clipboard receives a text of its own from adressVorschau(), not the content of the two
    // preview fields.
    QGuiApplication::clipboard()->setText(v.zwischenablage);
}

void KundenReiter::karte() {
    const Record k = kontakt();
    if (!karteMoeglich(k)) {
        MessageService::information(kKeineAdresse);
        return;
    }
    // Names and values are matched by position, six of each here, so an entry has to be added or
    // removed in both lists at the same place.
    WindowRegistry::open(&form_, dm_,
                         WindowCall{QStringLiteral("TFrmGoogleMaps"), QStringLiteral("Karte"),
                                    {"u_bezeichnung", "u_adr", "u_lat", "u_lon", "u_zoom", "u_einzel"},
                                    {k.str(QStringLiteral("SuchName")), kartenAdresse(k), k.str(QStringLiteral("KoordN")),
                                     k.str(QStringLiteral("KoordO")), QStringLiteral("10"), true}});
}

void KundenReiter::zeigeNachweise() {
    lblNachweise->setText(QStringLiteral(" Nachweise für den Herstellers/Lieferanten werden ermittelt ... "));
    // Qt keeps override cursors on a stack, so each set needs one restore. The result is kept in
    // ok and the warning comes after the restore, which gives the message box the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = fuelleGrid(GridNachweise, nachweiseAbfrage(dm_, lfdNr001_));
    QApplication::restoreOverrideCursor();
    lblNachweise->clear();
    if (!ok) MessageService::warning(kNachweiseFehler);
}

void KundenReiter::zeigeAufgaben() {
    QString fehler;
    if (!fuelleGrid(GridAufgaben, aufgabenAbfrage(dm_, lfdNr001_), &fehler)) MessageService::error(fehler);
    // Without tasks the grid stays hidden, as tabGewechselt() left it.
    GridAufgaben->setVisible(GridAufgaben->model()->rowCount() > 0);
}

void KundenReiter::zeigeDokumente() {
    // a query that fails shows no documents, as the list always did
    if (lfdNr001_ > 0) fuelleGrid(GridDokumente, dokumenteAbfrage(dm_, lfdNr001_));
    else static_cast<core::GridModel*>(GridDokumente->model())->clear();
    // The grid and the "no documents" label take turns: exactly one of them is set visible.
    const bool leer = GridDokumente->model()->rowCount() == 0;
    GridDokumente->setVisible(!leer);
    lblKeineDokumente->setVisible(leer);
}

void KundenReiter::dokumentOeffnen(int row) {
    const auto* liste = static_cast<const core::GridModel*>(GridDokumente->model());
    // Guards the row access below, since the row comes from a view index and is -1 for an invalid
    // one.
    if (row < 0 || row >= liste->rowCount()) return;
    core::dokumentZeigen(dm_, liste->row(row).str(QStringLiteral("DateiName")));
}

void KundenReiter::dokumenteVw() {
    WindowRegistry::open(&form_, dm_,
                         WindowCall{QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten - Verwaltung"),
                                    {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041",
                                     "ueb_artnr", "ueb_dokart", "ueb_titel", "Berecht"},
                                    {true, form_.lfdNr(), 0, 0, 0, 0, 0, 0, 0, QString(), QString(), QString(), core::dokumentRechte(dm_)}});
    // Read again once open() returns, so that documents changed in that window up to then show up
    // in the list.
    zeigeDokumente();
}

void KundenReiter::oeffneObjekte() {
    // Checked before anything else, so without the right neither the notice nor the window
    // appears.
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Objekte-Vw"))) return;
    // This is a notice, not a barrier: the window is opened afterwards in this case too.
    if (core::eigeneKundenDatenbank(dm_)) {
        const auto* name = form_.findChild<QLabel*>(QStringLiteral("lblName"));
        MessageService::information(QStringLiteral("HINWEIS\r\n\r\nDie Objektdaten des aktuellen Kunden\r\n>> ") +
                                    (name ? name->text() : QString()) + QStringLiteral("\r\n") +
                                    QStringLiteral("befinden sich in dessen eigener Datenbank") + QStringLiteral("\r\n\r\n") +
                                    QStringLiteral("->Daten sind nicht bearbeitbar"));
    }
    // Has to precede open(), as in oeffneAuftraege(), which passes false for the last argument.
    transferTexte(dm_.paths, kontakt(), true);
    WindowRegistry::open(&form_, dm_,
                         WindowCall{QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Spielplatz-Verwaltung"),
                                    {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
                                    {0, 0, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"), false, false}});
}

void KundenReiter::oeffneAuftraege() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Auftrags-Verwaltung"))) return;
    const auto row = core::SQL_VAKO001(dm_, form_.lfdNr());
    transferTexte(dm_.paths, kontakt(), false);
    // If the contact's row is not found, u_MANr is passed as 0 and the window still opens.
    WindowRegistry::open(&form_, dm_,
                         WindowCall{QStringLiteral("TFrm_AtrVw"), QStringLiteral("Auftrags-Verwaltung"),
                                    {"u_lfdnr061", "u_lfdnr001", "u_MANr"},
                                    {0, form_.lfdNr(), row ? row->toInt(QStringLiteral("LfdNr_VAKO005")) : 0}});
}

} // namespace contacts
