/*
 * Shows and edits the descriptions in a panel with two halves, one for a playground and one for
 * other objects, of which one is visible at a time. zeige clears both halves, loads the record and
 * fills the visible one, keeping what was read and what the widgets then showed. User input sets a
 * modified flag for its half and calls the getippt callback, while laden_ holds back the signals
 * caused by filling. schreibe gathers the visible half, if modified, into a struct and passes it
 * to schreibeBeschreibung. The flags stay set until gespeichert is called or the panel is cleared.
 */
#include "playgrounds/SPP_Objekte_2_Beschreibung_form.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/FormBits_form.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {

const QString k016 = QStringLiteral("VAKO016");
const QString k018 = QStringLiteral("VAKO018");

// NoInsert keeps typed text from joining the suggestions when Enter is pressed. The length limit
// comes from the VAKO016 column, so the text fits where it is stored.
QComboBox* auswahl(const QString& name, const QString& spalte, const QStringList& vorschlaege) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(vorschlaege);
    c->lineEdit()->setMaxLength(core::feldBreite(k016, spalte));
    core::zeichenBreit(c, 30);
    return c;
}

// The index goes first, because setting it to -1 also empties the edit line. In the other order
// the text would be lost. Stored text that is not among the suggestions shows this way too.
void setzeAuswahl(QComboBox* c, const QString& text) {
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

// A ticked box shows bold.
void fett(QCheckBox* b) {
    QFont f = b->font();
    f.setBold(b->isChecked());
    b->setFont(f);
}

// zeilen sets only the visible height. A max of 0 means no length limit; the object memo can do
// without one because teileZeile splits long lines when saving.
QPlainTextEdit* memo(const QString& name, int max, int zeilen) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(name);
    m->setMaximumHeight(zeilen * m->fontMetrics().height() + 12);
    if (max > 0) core::begrenzeText(m, max);
    return m;
}

// Shows the day without the time; a missing date gives an empty text.
QString zeitpunkt(const QDateTime& t) { return t.isValid() ? platform::dateText(t.date()) : QString(); }

} // namespace

// Both halves are built before anything else, since zeigePanel, leere and setzeBearbeitbar reach
// into the widgets of both. The panel starts empty, read-only and on the object half.
BeschreibungPanel::BeschreibungPanel(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("PBeschreibung"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(bauePlatz());
    l->addWidget(baueObjekt());
    zeigePanel(false);
    leere();
    setzeBearbeitbar(false);
}

// Creates the playground half in three steps: the fields, their places in the grid, then the
// signals. Fields are registered in bindung016_ under their column name, which is how platzEingabe
// later learns which columns still show what they showed at load. Boxes and marks are not
// registered and are handled by hand.
QWidget* BeschreibungPanel::bauePlatz() {
    PAllgDatenSPP = new QWidget;
    PAllgDatenSPP->setObjectName(QStringLiteral("PAllgDatenSPP"));
    auto* g = new QGridLayout(PAllgDatenSPP);

    lbllfdnr016 = core::label({}, QStringLiteral("lbllfdnr016"));
    lblerstdat = core::label({}, QStringLiteral("lblerstdat"));
    Lblaenddat = core::label({}, QStringLiteral("Lblaenddat"));
    auto* kopf = new QHBoxLayout;
    for (const auto& [text, lbl] : {std::pair{"Nr.:", lbllfdnr016}, {"erstellt:", lblerstdat}, {"geändert:", Lblaenddat}}) {
        kopf->addWidget(core::label(QString::fromUtf8(text)));
        kopf->addWidget(lbl);
    }
    kopf->addStretch(1);
    g->addLayout(kopf, 0, 0, 1, 4);

    CBSPP_Umgebung = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_Umgebung"), QStringLiteral("Umgebung"), kUmgebungen), QStringLiteral("Umgebung"));
    CBSPP_PlatzArt = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_PlatzArt"), QStringLiteral("Platzart"), kPlatzarten), QStringLiteral("Platzart"));
    CBSPP_Zielgruppe = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_Zielgruppe"), QStringLiteral("Zielgruppe"), kZielgruppen), QStringLiteral("Zielgruppe"));
    CBSPP_Eingang = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_Eingang"), QStringLiteral("Eingang"), kEingaenge), QStringLiteral("Eingang"));
    CBSPP_Umfriedung = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_Umfriedung"), QStringLiteral("Umfriedung"), kUmfriedungen), QStringLiteral("Umfriedung"));
    CBSPP_Nutzung = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_Nutzung"), QStringLiteral("Nutzung"), kNutzungen), QStringLiteral("Nutzung"));
    CBSPP_Hygiene = bindung016_.auswahl(auswahl(QStringLiteral("CBSPP_Hygiene"), QStringLiteral("Hygiene"), kHygiene), QStringLiteral("Hygiene"));
    EdPlatzFlaeche = bindung016_.zeile(core::edit(QStringLiteral("EdPlatzFlaeche"), 9), QStringLiteral("PFlaeche"), QStringLiteral("Platzfläche"));
    // This only warns when the field is left. An area that is still wrong is refused by
    // Schreib_VAKO016 at save.
    connect(EdPlatzFlaeche, &QLineEdit::editingFinished, this, [this] { pruefeFlaeche(); });

    // The order is part of the stored format: box i is character i of ZielAlter. Moving an entry
    // would give existing rows another meaning, and a fifth box needs the count of 4 changed in
    // load and save too.
    const std::pair<const char*, const char*> alter[] = {
        {"CBSPP_B6", "bis 6 Jahre"}, {"CBSPP_7B14", "7 - 14 Jahre"}, {"CBSPP_15B18", "15-18 Jahre"}, {"CBSPP_AB18", "Erwachsene"}};
    auto* alterZeile = new QHBoxLayout;
    alterZeile->addWidget(CBSPP_Zielgruppe);
    for (const auto& [name, text] : alter) {
        alter_ << core::box(QString::fromLatin1(name), QString::fromUtf8(text));
        alterZeile->addWidget(alter_.last());
    }
    alterZeile->addStretch(1);

    CBSPP_Schild = core::box(QStringLiteral("CBSPP_Schild"), QStringLiteral("vorhanden"));
    MSPP_Schildinhalt = bindung016_.memo(memo(QStringLiteral("MSPP_Schildinhalt"), 0, 3), QStringLiteral("SchildInhalt"));
    // Position again decides the character in SchildAngaben, and the six entries match the count
    // used by load and save.
    const std::pair<const char*, const char*> angaben[] = {
        {"CBSPPSchild_Adr", "Adresse"},        {"CBSPPSchild_Ident", "Ident (Nr)"},
        {"CBSPPSchild_Alter", "Altersbereich"}, {"CBSPPSchild_Zeit", "Benutzungszeit"},
        {"CBSPPSchild_NotTel", "Notfallnummer"}, {"CBSPPSchild_AllgTel", "Telefon-Nr. Verantw."}};
    auto* angabenGitter = new QGridLayout;
    for (const auto& [name, text] : angaben) {
        schildAngaben_ << core::box(QString::fromLatin1(name), QString::fromUtf8(text));
        const int i = int(schildAngaben_.size()) - 1;
        // Three boxes to a row: the fifth box has i = 4 and lands in row 1, column 1.
        angabenGitter->addWidget(schildAngaben_.last(), i / 3, i % 3);
    }
    MSPP_Bemerkung = bindung016_.memo(memo(QStringLiteral("MSPP_Bemerkung"), 0, 3), QStringLiteral("Bemerkung"));

    auto* markeBox = new QGroupBox(QStringLiteral("Gesamtbewertung:"));
    markeBox->setObjectName(QStringLiteral("RGSPP_Bewertung"));
    RGSPP_Bewertung = markeBox;
    bewertung_ = new QButtonGroup(this);
    auto* marken = new QHBoxLayout(markeBox);
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(QString::number(i + 1));
        r->setObjectName(QStringLiteral("RGSPP_Bewertung_%1").arg(i + 1));
        // The id is one less than the mark shown, and the id is what gets stored: the button "3"
        // gives 2. With no button checked the group reports -1.
        bewertung_->addButton(r, i);
        marken->addWidget(r);
    }

    // Row 0 holds the header line. z moves on only with the last field of a row, so two fields can
    // share one.
    int z = 1;
    core::addFeld(g, z, 0, QStringLiteral("Umgebung:"), CBSPP_Umgebung);
    core::addFeld(g, z++, 2, QStringLiteral("Platzfläche:"), EdPlatzFlaeche);
    core::addFeld(g, z++, 0, QStringLiteral("Platzart:"), CBSPP_PlatzArt);
    g->addWidget(core::label(QStringLiteral("Zielgruppe:")), z, 0);
    g->addLayout(alterZeile, z++, 1, 1, 3);
    g->addWidget(core::label(QStringLiteral("Schild:")), z, 0);
    g->addWidget(CBSPP_Schild, z, 1);
    g->addLayout(angabenGitter, z++, 2, 1, 2);
    core::addFeld(g, z++, 0, QStringLiteral("Schild/Inhalt:"), MSPP_Schildinhalt, 3);
    core::addFeld(g, z, 0, QStringLiteral("Eingang:"), CBSPP_Eingang);
    core::addFeld(g, z++, 2, QStringLiteral("Umfriedung:"), CBSPP_Umfriedung);
    core::addFeld(g, z, 0, QStringLiteral("Nutzung:"), CBSPP_Nutzung);
    core::addFeld(g, z++, 2, QStringLiteral("Hygiene/Sauberk.:"), CBSPP_Hygiene);
    core::addFeld(g, z++, 0, QStringLiteral("Bemerkung:"), MSPP_Bemerkung, 3);
    g->addWidget(RGSPP_Bewertung, z, 0, 1, 4);
    g->setColumnStretch(3, 1);

    // what the user types marks the playground description
    for (QComboBox* c : {CBSPP_Umgebung, CBSPP_PlatzArt, CBSPP_Zielgruppe, CBSPP_Eingang, CBSPP_Umfriedung, CBSPP_Nutzung,
                         CBSPP_Hygiene}) {
        // textEdited and activated fire for the user's input only, so filling the box from code
        // does not mark the description as changed.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { platzGetippt(); });
        connect(c, &QComboBox::activated, this, [this] { platzGetippt(); });
    }
    connect(EdPlatzFlaeche, &QLineEdit::textEdited, this, [this] { platzGetippt(); });
    // QPlainTextEdit has no signal for user edits alone. textChanged also fires when the text is
    // set from code, which is why platzGetippt tests laden_.
    for (QPlainTextEdit* m : {MSPP_Schildinhalt, MSPP_Bemerkung})
        connect(m, &QPlainTextEdit::textChanged, this, [this] { platzGetippt(); });
    // clicked does not fire on setChecked, so setzeBoxen has to set the bold font itself.
    for (QCheckBox* b : alter_ + schildAngaben_ + QList<QCheckBox*>{CBSPP_Schild})
        connect(b, &QCheckBox::clicked, this, [this, b] {
            fett(b);
            platzGetippt();
        });
    // toggled, unlike clicked, also fires when the box is set from code, so the colour follows
    // loading and clearing too.
    connect(CBSPP_Schild, &QCheckBox::toggled, this, [this] { schildFarbe(); });
    connect(bewertung_, &QButtonGroup::idClicked, this, [this] { platzGetippt(); });
    return PAllgDatenSPP;
}

// Creates the object half. Its single fields become separate VAKO018 rows when saved, and its
// maintenance boxes belong to the object record itself and leave through eingabeIn.
QWidget* BeschreibungPanel::baueObjekt() {
    PAllgDaten = new QWidget;
    PAllgDaten->setObjectName(QStringLiteral("PAllgDaten"));
    auto* g = new QGridLayout(PAllgDaten);

    MObjektbeschreibung = memo(QStringLiteral("MObjektbeschreibung"), 0, 6);
    // These fields all end up in the same Text column, so they share one column definition
    // whatever kind they stand for.
    const auto zeile = [](const char* name, const char* hinweis = nullptr) {
        QLineEdit* e = core::spaltenFeld(k018, QStringLiteral("Text"), QString::fromLatin1(name));
        if (hinweis) e->setToolTip(QString::fromUtf8(hinweis));
        return e;
    };
    EdOMass = zeile("EdOMass");
    EdOMass2 = zeile("EdOMass2", "Fläche als Berechnungsgrundlage");
    edOMass3 = zeile("edOMass3", "Raummass als Berechnungsgrundlage");
    EDOMassKG = zeile("EDOMassKG", "Gewicht als Berechnungsgrundlage");
    EdObjektFlaeche = zeile("EdObjektFlaeche");
    EdReinigungBem = zeile("EdReinigungBem");
    CBMaschinell = core::box(QStringLiteral("CBMaschinell"), QStringLiteral("  maschinelle Reinigung möglich"));
    // EdOMass and EdReinigungBem are left out because they hold free text, such as a length, width
    // and height in one line. massText skips the same two when saving.
    for (QLineEdit* e : {EdOMass2, edOMass3, EDOMassKG, EdObjektFlaeche})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { pruefeMass(e); });

    auto* wartung = new QGroupBox(QStringLiteral("Wartungs-Empfehlung des Herstellers:"));
    wartung->setObjectName(QStringLiteral("GBWartung"));
    auto* wg = new QGridLayout(wartung);
    // Box i is character i of the maintenance flag string, so this order must stay as it is, and
    // the number of entries must equal kWartungBoxen.
    const std::pair<const char*, const char*> boxen[] = {
        {"CBW_bedarf", "  bei Bedarf"}, {"CBW_1t", "  täglich"},     {"CBW_1w", "  wöchentlich"},
        {"CBW_2w", "  2-wöchentlich"}, {"CBW_1m", "  monatlich"},   {"CBW_2m", "  2-monatlich"},
        {"CBW_3m", "  3-monatlich"},   {"CBW_6m", "  6-monatlich"}, {"CBW_12m", "  jährlich"}};
    for (const auto& [name, text] : boxen) {
        wartung_ << core::box(QString::fromLatin1(name), QString::fromUtf8(text));
        const int i = int(wartung_.size()) - 1;
        // Fills downwards, five boxes to a column: the sixth box has i = 5 and starts column 1 at
        // row 0.
        wg->addWidget(wartung_.last(), i % 5, i / 5);
    }

    int z = 0;
    g->addWidget(core::label(QStringLiteral("Allgemeine ObjektBeschreibung:")), z++, 0, 1, 4);
    g->addWidget(MObjektbeschreibung, z++, 0, 1, 3);
    g->addWidget(wartung, 0, 3, 2, 1);
    core::addFeld(g, z, 0, QStringLiteral("Abmaße:"), EdOMass);
    g->addWidget(core::label(QStringLiteral("[L x B x H]")), z++, 2);
    const std::pair<QLineEdit*, const char*> masse[] = {{EdOMass2, "[m²]"}, {edOMass3, "[m³]"}, {EDOMassKG, "[Kg]"}};
    for (const auto& [e, einheit] : masse) {
        g->addWidget(e, z, 1);
        g->addWidget(core::label(QString::fromUtf8(einheit)), z++, 2);
    }
    auto* flaecheText = core::label(QStringLiteral("Fläche:"));
    core::addFeld(g, z++, 0, flaecheText, EdObjektFlaeche);
    // The area is hidden but still filled, cleared and collected with the others, so its loaded
    // value is there when the save compares and an existing OFlaeche row is kept.
    flaecheText->hide();
    EdObjektFlaeche->hide();
    g->addWidget(CBMaschinell, z++, 0, 1, 3);
    core::addFeld(g, z++, 0, QStringLiteral("Bemerkung:"), EdReinigungBem, 2);
    g->setColumnStretch(1, 1);

    // Fires for text set from code as well; objektGetippt filters that out through laden_.
    connect(MObjektbeschreibung, &QPlainTextEdit::textChanged, this, [this] { objektGetippt(); });
    for (QLineEdit* e : {EdOMass, EdOMass2, edOMass3, EDOMassKG, EdObjektFlaeche, EdReinigungBem})
        connect(e, &QLineEdit::textEdited, this, [this] { objektGetippt(); });
    for (QCheckBox* b : wartung_ + QList<QCheckBox*>{CBMaschinell})
        connect(b, &QCheckBox::clicked, this, [this, b] {
            // CBMaschinell stays in normal type, and fuelleObjekt likewise sets it without calling
            // fett.
            if (b != CBMaschinell) fett(b);
            objektGetippt();
        });
    return PAllgDaten;
}

// ---- showing -------------------------------------------------------------------------------------

void BeschreibungPanel::zeigePanel(bool platz) {
    // schreibe reads platz_ to decide which half it collects, so it must change together with the
    // visible half.
    platz_ = platz;
    PAllgDatenSPP->setVisible(platz);
    PAllgDaten->setVisible(!platz);
}

// Clears fields and read states before loading, so a failed load leaves neither the last record's
// texts nor its read state behind. The new reference is stored first because the final
// setzeBearbeitbar depends on it.
void BeschreibungPanel::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    zeigePanel(bezug.objektArt == 1);
    leere();
    // Left standing, the old read state would make the next save compare this record with the one
    // shown before.
    platzGelesen_ = {};
    objektGelesen_.reset();
    if (!bezug.leer()) {
        // leere has just switched laden_ off again, so it is set anew for filling.
        laden_ = true;
        if (platz_) {
            try {
                // A playground without a row keeps the empty fields and an empty read state, and
                // its first save then inserts a row.
                if (const auto b = ladePlatzBeschreibung(dm_, bezug.lfdNr)) {
                    fuellePlatz(*b);
                    platzGelesen_ = b->gelesen;
                }
            } catch (const db::DbError&) {
                MessageService::error(kPlatzBeschreibungLesefehler);
            }
        } else {
            try {
                setzeBoxen(wartung_, ladeWartung(dm_, bezug.lfdNr));
                // Kept as a shared pointer to const, so the struct built at save can point to the
                // same loaded state without copying or changing it.
                objektGelesen_ = std::make_shared<const ObjektBeschreibung>(ladeObjektBeschreibung(dm_, bezug.lfdNr));
                fuelleObjekt(*objektGelesen_);
            } catch (const db::DbError&) {
                MessageService::error(kObjektBeschreibungLesefehler);
            }
        }
        // Reached after a database error too, since that is caught above. Left on, it would stop
        // typing from being noticed.
        laden_ = false;
    }
    // Whether the fields are open also depends on the new record's externeDb, so the last
    // requested state is applied again.
    setzeBearbeitbar(bearbeitbar_);
}

// Clearing a memo sends textChanged, so laden_ covers both halves. The flags are dropped last, and
// the panel then counts as unmodified.
void BeschreibungPanel::leere() {
    laden_ = true;
    leerePlatz();
    leereObjekt();
    laden_ = false;
    modify016_ = modify018_ = false;
}

void BeschreibungPanel::leerePlatz() {
    lbllfdnr016->setText(QStringLiteral("0"));
    lblerstdat->clear();
    Lblaenddat->clear();
    for (QComboBox* c : {CBSPP_Umgebung, CBSPP_PlatzArt, CBSPP_Zielgruppe, CBSPP_Eingang, CBSPP_Umfriedung, CBSPP_Nutzung,
                         CBSPP_Hygiene})
        setzeAuswahl(c, {});
    EdPlatzFlaeche->clear();
    MSPP_Schildinhalt->clear();
    MSPP_Bemerkung->clear();
    setzeBoxen(alter_ + schildAngaben_ + QList<QCheckBox*>{CBSPP_Schild}, {});
    // While the group is exclusive, Qt does not let its checked button be unchecked, so the rule
    // is lifted for the loop and put back afterwards.
    bewertung_->setExclusive(false);   // no mark: no button checked
    for (QAbstractButton* b : bewertung_->buttons()) b->setChecked(false);
    bewertung_->setExclusive(true);
    // Drops the loaded row from the binding along with the fields, so it does not outlive the
    // record it came from.
    bindung016_.gelesen({});
}

void BeschreibungPanel::leereObjekt() {
    MObjektbeschreibung->clear();
    for (QLineEdit* e : {EdOMass, EdOMass2, edOMass3, EDOMassKG, EdObjektFlaeche, EdReinigungBem}) e->clear();
    setzeBoxen(wartung_ + QList<QCheckBox*>{CBMaschinell}, {});
}

// Boxes without a matching flag are unticked, so an empty list clears them all. Bold is set here
// because no click takes place.
void BeschreibungPanel::setzeBoxen(const QList<QCheckBox*>& boxen, const QList<bool>& an) {
    for (int i = 0; i < boxen.size(); ++i) {
        boxen.at(i)->setChecked(an.value(i, false));
        fett(boxen.at(i));
    }
}

void BeschreibungPanel::fuellePlatz(const PlatzBeschreibung& b) {
    lbllfdnr016->setText(QString::number(b.lfdNr));
    lblerstdat->setText(zeitpunkt(b.erstDat));
    Lblaenddat->setText(zeitpunkt(b.aendDat));
    const std::pair<QComboBox*, QString> texte[] = {{CBSPP_Umgebung, b.umgebung}, {CBSPP_PlatzArt, b.platzart},
                                                    {CBSPP_Zielgruppe, b.zielgruppe}, {CBSPP_Eingang, b.eingang},
                                                    {CBSPP_Umfriedung, b.umfriedung}, {CBSPP_Nutzung, b.nutzung},
                                                    {CBSPP_Hygiene, b.hygiene}};
    for (const auto& [c, text] : texte) setzeAuswahl(c, text);
    EdPlatzFlaeche->setText(b.flaeche);
    MSPP_Schildinhalt->setPlainText(b.schildInhalt);
    MSPP_Bemerkung->setPlainText(b.bemerkung);
    setzeBoxen(alter_, b.alter);
    setzeBoxen(schildAngaben_, b.schildAngaben);
    setzeBoxen({CBSPP_Schild}, {b.schild});
    // button() returns null for an id the group does not have. A stored mark of 7, or none,
    // therefore leaves all six unchecked.
    if (QAbstractButton* r = bewertung_->button(b.bewertung)) r->setChecked(true);
    bindung016_.gelesen(b.gelesen);
    // Notes what the buttons show, not what the row holds. For a stored 7 this is -1, and while it
    // stays -1 at save, platzEingabe lists the mark as left alone and the 7 is kept.
    bewertungBeimLesen_ = bewertung_->checkedId();
    schildBeimLesen_ = schildGezeigt();
}

// The sign box and its details are taken together because schildWert derives the stored value from
// both.
QList<bool> BeschreibungPanel::schildGezeigt() const {
    QList<bool> l{CBSPP_Schild->isChecked()};
    for (QCheckBox* c : schildAngaben_) l << c->isChecked();
    return l;
}

void BeschreibungPanel::fuelleObjekt(const ObjektBeschreibung& b) {
    MObjektbeschreibung->setPlainText(b.zeilen.join(QLatin1Char('\n')));
    // Read back through the same function objektEingabe uses, so any change the widget makes to
    // the text is on both sides of the later comparison.
    obBeimLesen_ = core::memoText(MObjektbeschreibung);
    const std::pair<QLineEdit*, QString> texte[] = {{EdOMass, b.mass},   {EdOMass2, b.mass2},       {edOMass3, b.mass3},
                                                    {EDOMassKG, b.massKG}, {EdObjektFlaeche, b.flaeche}, {EdReinigungBem, b.reinigungBem}};
    for (const auto& [e, text] : texte) e->setText(text);
    CBMaschinell->setChecked(b.maschinell);
}

void BeschreibungPanel::schildFarbe() {
    // An empty style sheet brings back the normal background when the box is off.
    MSPP_Schildinhalt->setStyleSheet(CBSPP_Schild->isChecked() ? QStringLiteral("QPlainTextEdit { background: #FFFFE0; }")
                                                               : QString());
}

// bearbeitbar_ keeps the request as made, before externeDb is taken into account, so the next
// record can be open again. Text fields turn read-only, which still lets their text be selected,
// while boxes and marks are disabled.
void BeschreibungPanel::setzeBearbeitbar(bool ja) {
    bearbeitbar_ = ja;
    const bool offen = ja && !bezug_.externeDb;
    for (QWidget* w : {static_cast<QWidget*>(MSPP_Schildinhalt), static_cast<QWidget*>(MSPP_Bemerkung),
                       static_cast<QWidget*>(MObjektbeschreibung), static_cast<QWidget*>(EdPlatzFlaeche)})
        core::nurLesen(w, !offen);
    for (QLineEdit* e : {EdOMass, EdOMass2, edOMass3, EDOMassKG, EdObjektFlaeche, EdReinigungBem}) core::nurLesen(e, !offen);
    for (QComboBox* c : {CBSPP_Umgebung, CBSPP_PlatzArt, CBSPP_Zielgruppe, CBSPP_Eingang, CBSPP_Umfriedung, CBSPP_Nutzung,
                         CBSPP_Hygiene})
        c->setEnabled(offen);
    for (QCheckBox* b : alter_ + schildAngaben_ + wartung_ + QList<QCheckBox*>{CBSPP_Schild, CBMaschinell}) b->setEnabled(offen);
    RGSPP_Bewertung->setEnabled(offen);
}

// ---- input ---------------------------------------------------------------------------------------

void BeschreibungPanel::platzGetippt() {
    // Signals are ignored while code fills the fields and when the record may not be edited here.
    if (laden_ || !bearbeitbar_ || bezug_.externeDb) return;
    modify016_ = true;
    if (getippt) getippt();
}

// Counterpart of platzGetippt for the object half. A click on a maintenance box comes here too,
// although its value is saved with the object record; unchanged description lines are then skipped
// by the save.
void BeschreibungPanel::objektGetippt() {
    if (laden_ || !bearbeitbar_ || bezug_.externeDb) return;
    modify018_ = true;
    if (getippt) getippt();
}

// The text is left as typed, and the focus goes back to it.
void BeschreibungPanel::pruefeFlaeche() {
    if (laden_ || EdPlatzFlaeche->isReadOnly() || flaecheZulaessig(EdPlatzFlaeche->text())) return;
    MessageService::warning(kEingabeNichtGanzzahlig);
    EdPlatzFlaeche->setFocus();
}

// Rewrites a valid number in the form it will be stored in, for example "3,5" as "3.50". Other
// text only brings a warning: the save does not refuse it and stores it with points for commas.
void BeschreibungPanel::pruefeMass(QLineEdit* e) {
    if (laden_ || e->isReadOnly()) return;
    const std::optional<QString> zahl = Check_numerisch(e->text());
    if (!zahl) {
        MessageService::warning(kEingabeNichtGanzzahlig);
        e->setFocus();
        return;
    }
    // setText does not send textEdited, so reformatting alone does not mark the description as
    // modified.
    if (*zahl != e->text()) e->setText(*zahl);
}

// Collects all fields, changed or not. The read state and the column names in wieBeimLesen travel
// along and let Schreib_VAKO016 tell what was left alone.
PlatzBeschreibung BeschreibungPanel::platzEingabe() const {
    PlatzBeschreibung b;
    b.umgebung = CBSPP_Umgebung->currentText();
    b.platzart = CBSPP_PlatzArt->currentText();
    b.flaeche = EdPlatzFlaeche->text();
    b.zielgruppe = CBSPP_Zielgruppe->currentText();
    b.schildInhalt = core::memoText(MSPP_Schildinhalt);
    b.eingang = CBSPP_Eingang->currentText();
    b.umfriedung = CBSPP_Umfriedung->currentText();
    b.nutzung = CBSPP_Nutzung->currentText();
    b.hygiene = CBSPP_Hygiene->currentText();
    b.bemerkung = core::memoText(MSPP_Bemerkung);
    for (QCheckBox* c : alter_) b.alter << c->isChecked();
    for (QCheckBox* c : schildAngaben_) b.schildAngaben << c->isChecked();
    b.schild = CBSPP_Schild->isChecked();
    b.bewertung = bewertung_->checkedId();   // -1: none
    b.gelesen = platzGelesen_;
    // Without a loaded row there is nothing to fall back on, so no column is listed and each value
    // counts as entered.
    if (!platzGelesen_.leer()) {
        // a mark or sign the list cannot show (7, 2, none) stays while its buttons show what they showed
        b.wieBeimLesen = bindung016_.wieBeimLesen();
        if (b.bewertung == bewertungBeimLesen_) b.wieBeimLesen << QStringLiteral("Bewertung");
        if (schildGezeigt() == schildBeimLesen_) b.wieBeimLesen << QStringLiteral("Schild");
    }
    return b;
}

ObjektBeschreibung BeschreibungPanel::objektEingabe() const {
    ObjektBeschreibung b;
    const QString text = core::memoText(MObjektbeschreibung);
    // Splitting an empty text would give one empty line and so one empty row; an empty memo gives
    // no lines instead.
    if (!text.isEmpty()) b.zeilen = text.split(QLatin1Char('\n'));
    b.zeilenWieGelesen = objektGelesen_ && text == obBeimLesen_;
    // "a", break, "b", break splits into "a", "b" and "", and the last one is dropped. A text
    // ending in a break is not empty, so the list has an entry to remove.
    if (text.endsWith(QLatin1Char('\n'))) b.zeilen.removeLast();   // a closing line break opens no line
    b.mass = EdOMass->text();
    b.mass2 = EdOMass2->text();
    b.mass3 = edOMass3->text();
    b.massKG = EDOMassKG->text();
    b.flaeche = EdObjektFlaeche->text();
    b.reinigungBem = EdReinigungBem->text();
    b.maschinell = CBMaschinell->isChecked();
    b.gelesen = objektGelesen_;
    return b;
}

// The maintenance flags go out with the object's own data and not through schreibe, whatever the
// modified flags say.
void BeschreibungPanel::eingabeIn(ObjektEingabe& e) const {
    QList<bool> boxen;
    for (QCheckBox* c : wartung_) boxen << c->isChecked();
    e.wartung = wartungText(boxen);
}

// At most one half is collected, and only if it was modified; otherwise e stays empty and
// schreibeBeschreibung returns at once. The flags are left alone here, so after a save that throws
// the input still counts as unsaved.
void BeschreibungPanel::schreibe(core::TDataModule01& dm, int lfdNr) {
    BeschreibungEingabe e;
    if (platz_ && modify016_) e.platz = platzEingabe();
    if (!platz_ && modify018_) e.objekt = objektEingabe();
    schreibeBeschreibung(dm, lfdNr, e);
}

// To be called once the whole record is saved; from then on schreibe has nothing to write until
// the user types again.
void BeschreibungPanel::gespeichert() { modify016_ = modify018_ = false; }

} // namespace playgrounds
