/*
 * Dialog that gives the marked objects of chosen classes an order kind. klassenWaehlen fills
 * SGOKlassen and artGewaehlt puts the kind's number into EdAtrArtLfdNr; baueLinks and baueRechts
 * read both as the filter for the left and right tree. setzen collects the marked objects on the
 * left, has the rules object write the entries, completes the schedule and rebuilds both trees.
 * The entries of the AUFTRAGSART box and arten_ share one index, so they must be filled in the
 * same order.
 */
#include "findings/AtrArt2Objekt_form.h"

#include "core/AuftragsArten.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/NextPrf.h"
#include "core/WindowRegistry.h"
#include "findings/OKlasse_Auswahl.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {
// District, playground, objects; within a playground the objects come newest first, as each goes on top.
void baueBaum(QTreeWidget* baum, const db::Rows& rows) {
    // Needs rows sorted by district and playground, since each row is compared only with the nodes
    // opened last; unsorted rows would give the same district several nodes.
    baum->clear();
    QTreeWidgetItem *ort = nullptr, *platz = nullptr;
    for (const db::Row& r : rows) {
        const QString ortText = r.str(QStringLiteral("Ort_OT")).trimmed().isEmpty() ? QStringLiteral("ohne Ortsteilangabe")
                                                                                   : r.str(QStringLiteral("Ort_OT"));
        if (!ort || ort->text(0) != ortText) {
            ort = new QTreeWidgetItem(baum, {ortText});
            // Forces a new playground node in the new district. Without it, a playground "Park" in
            // the next district would be hung under the "Park" of the previous one.
            platz = nullptr;
        }
        if (!platz || platz->text(0) != r.str(QStringLiteral("platzname"))) platz = new QTreeWidgetItem(ort, {r.str(QStringLiteral("platzname"))});
        platz->insertChild(0, new QTreeWidgetItem({objektKnoten(r)}));
    }
    baum->expandAll();
}

// Created without a parent; the layout it is added to hands it over to the dialog. Extended
// selection lets several objects be marked with Ctrl or Shift.
QTreeWidget* baum(const QString& name) {
    auto* t = new QTreeWidget;
    t->setObjectName(name);
    t->setHeaderHidden(true);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}
} // namespace

TFrm_AtrArt2Objekt::TFrm_AtrArt2Objekt(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm), rules_(dm) {
    setWindowTitle(QStringLiteral("Objektklassen-Auftragsarten-ArtZuordnung"));
    // Has to come before the lines below, as the widget pointers are null until then.
    buildUi();
    move(10, 10);
    BtnSetzen->setEnabled(false);
    try {
        arten_ = rules_.arten();
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Auftragsarten können nicht gelesen werden!"));
        // The window opens even when the kinds cannot be read; the box then stays empty and the
        // hint is shown as for an empty code list.
        arten_.clear();
    }
    for (const Auftragsart& a : arten_) AUFTRAGSART->addItem(a.name);
    // Adding the first item makes it current by itself, so the choice is taken back here. The
    // activated signal comes only from the user, so artGewaehlt does not run during this.
    AUFTRAGSART->setCurrentIndex(-1);
    LblKeineArten->setVisible(arten_.isEmpty());
}

void TFrm_AtrArt2Objekt::registerWindow() {
    // The call's arguments are ignored, and the result is the dialog code of exec(), which returns
    // once the window is closed.
    core::WindowRegistry::add(kAtrArt2ObjektWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_AtrArt2Objekt f(dm, parent);
        return f.exec();
    });
}

void TFrm_AtrArt2Objekt::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    BtnKlasse = core::knopf(QStringLiteral("BtnKlasse"), QStringLiteral("..."));
    lblObjektKlasse = core::label(QString(), QStringLiteral("lblObjektKlasse"));
    g->addWidget(core::label(QStringLiteral("zu bearbeitende Objekt-Klasse:")), 0, 0);
    g->addWidget(BtnKlasse, 0, 1);
    g->addWidget(lblObjektKlasse, 0, 2, 1, 3);
    AUFTRAGSART = new QComboBox;
    AUFTRAGSART->setObjectName(QStringLiteral("AUFTRAGSART"));
    AUFTRAGSART->setToolTip(QStringLiteral("Auftragsart: nur vorgegebene Werte möglich"));
    EdAtrArtLfdNr = core::edit(QStringLiteral("EdAtrArtLfdNr"));
    EdAtrArtLfdNr->setToolTip(QStringLiteral("Auftragsart-Kennzeichen"));
    EdPruefArtKz = core::edit(QStringLiteral("EdPruefArtKz"));
    // The two fields only display the chosen kind. The filter lets a click on them open the list
    // of the box, see eventFilter.
    for (QLineEdit* e : {EdAtrArtLfdNr, EdPruefArtKz}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    g->addWidget(core::label(QStringLiteral("zuzuordnende Auftrags-Art:")), 1, 0);
    g->addWidget(AUFTRAGSART, 1, 1, 1, 2);
    g->addWidget(EdAtrArtLfdNr, 1, 3);
    g->addWidget(EdPruefArtKz, 1, 4);
    Ed_Abstand = core::edit(QStringLiteral("Ed_Abstand"), 9);
    CB_Einheit = new QComboBox;
    CB_Einheit->setObjectName(QStringLiteral("CB_Einheit"));
    CB_Einheit->setEditable(true);
    CB_Einheit->addItems({QStringLiteral("Tag"), QStringLiteral("Woche"), QStringLiteral("Monat")});
    CB_Einheit->setCurrentIndex(-1);
    CB_Einheit->lineEdit()->setMaxLength(10);   // the width of VAKO017.Einheit
    g->addWidget(core::label(QStringLiteral("Abstand")), 2, 0);
    g->addWidget(Ed_Abstand, 2, 1);
    g->addWidget(core::label(QStringLiteral("Einheit")), 2, 2);
    g->addWidget(CB_Einheit, 2, 3);
    lblaktitem = core::label(QString(), QStringLiteral("lblaktitem"));
    g->addWidget(lblaktitem, 3, 0, 1, 5);
    LblKeineArten = core::label(core::keineAuftragsArtenHinweis(), QStringLiteral("LblKeineArten"));
    LblKeineArten->setWordWrap(true);
    LblKeineArten->setStyleSheet(QStringLiteral("background: #FFFFE0; border: 1px solid #C0C0A0; padding: 4px;"));
    LblKeineArten->hide();
    g->addWidget(LblKeineArten, 4, 0, 1, 5);
    haupt->addLayout(g);

    auto* baeume = new QHBoxLayout;
    // The tuples hold the addresses of the member pointers, so assigning through them sets the
    // members themselves. The suffix Q or Z completes the object names, for example "BtnExpandQ"
    // and "OTreeViewQ".
    for (auto [titel, knopf, tree, name] :
         {std::tuple{&PTitelQ, &BtnExpandQ, &OTreeViewQ, QStringLiteral("Q")}, {&PTitelZ, &BtnExpandZ, &OTreeViewZ, QStringLiteral("Z")}}) {
        auto* spalte = new QVBoxLayout;
        auto* kopf = new QHBoxLayout;
        *knopf = core::knopf(QStringLiteral("BtnExpand") + name, QStringLiteral("+/-"));
        *titel = core::label(QString(), QStringLiteral("PTitel") + name);
        kopf->addWidget(*knopf);
        kopf->addWidget(*titel, 1);
        *tree = baum(QStringLiteral("OTreeView") + name);
        spalte->addLayout(kopf);
        spalte->addWidget(*tree, 1);
        baeume->addLayout(spalte, 1);
    }
    haupt->addLayout(baeume, 1);
    auto* unten = new QHBoxLayout;
    BtnSetzen = core::knopf(QStringLiteral("BtnSetzen"), QStringLiteral("Auftragsart setzen"),
                            QStringLiteral("Bei allen MARKIERTEN Objekten Auftragsart setzen"));
    BtnVerlassen = core::knopf(QStringLiteral("BtnVerlassen"), QStringLiteral("Verlassen"), QStringLiteral("Die Verarbeitung verlassen"));
    unten->addWidget(BtnSetzen);
    unten->addStretch();
    unten->addWidget(BtnVerlassen);
    haupt->addLayout(unten);
    resize(1000, 700);

    connect(BtnKlasse, &QPushButton::clicked, this, [this] { klassenWaehlen(); });
    connect(AUFTRAGSART, &QComboBox::activated, this, [this](int i) { artGewaehlt(i); });
    // The button follows the marks on the left only; what is selected in the right tree plays no
    // part.
    connect(OTreeViewQ, &QTreeWidget::itemSelectionChanged, this, [this] { BtnSetzen->setEnabled(!OTreeViewQ->selectedItems().isEmpty()); });
    // The captured pointer leads to the dialog's own flag, so the button and the rebuild functions
    // work on the same state.
    for (auto [knopf, tree, offen] : {std::tuple{BtnExpandQ, OTreeViewQ, &b_expandQ}, {BtnExpandZ, OTreeViewZ, &b_expandZ}})
        connect(knopf, &QPushButton::clicked, this, [tree, offen] {
            *offen = !*offen;
            // The flag has just been turned over, so false here means the tree was open and is now
            // to be closed.
            if (!*offen) {
                tree->collapseAll();
                return;
            }
            tree->expandAll();
            // Making the first district current also selects it. An empty tree has no item 0,
            // hence the count.
            if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
        });
    connect(BtnSetzen, &QPushButton::clicked, this, [this] { setzen(); });
    connect(BtnVerlassen, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrm_AtrArt2Objekt::eventFilter(QObject* o, QEvent* e) {
    // The click is only watched, not consumed: it goes on to the base class and the field still
    // receives it.
    if (e->type() == QEvent::MouseButtonPress && (o == EdAtrArtLfdNr || o == EdPruefArtKz)) AUFTRAGSART->showPopup();
    return QDialog::eventFilter(o, e);
}

void TFrm_AtrArt2Objekt::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Keeps the order of choice, with the main choice first. Used as the class filter of both trees
// and for the duplicate test in klassenWaehlen.
QList<int> TFrm_AtrArt2Objekt::klassenNummern() const {
    QList<int> out;
    for (const auto& [name, nr] : SGOKlassen) out << nr;
    return out;
}

// The text of the read-only field is the only place that says which kind filters the trees. A
// cleared field fails the conversion and gives no value, and the query then lists the objects
// whatever their kinds.
std::optional<int> TFrm_AtrArt2Objekt::artLfdNr() const {
    bool ok = false;
    const int n = EdAtrArtLfdNr->text().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

void TFrm_AtrArt2Objekt::artGewaehlt(int index) {
    // Cleared before the checks, so that a kind without ArtNr does not leave the number of the
    // previous one behind as the filter.
    EdAtrArtLfdNr->clear();
    if (index >= 0 && index < arten_.size() && !arten_.at(index).artNr.isEmpty()) {
        const Auftragsart& a = arten_.at(index);
        EdPruefArtKz->setText(a.artNr);
        EdAtrArtLfdNr->setText(QString::number(a.artLfdNr));
        // the kind's standard interval is offered while the fields hold nothing of the user's own
        const QString abstand = Ed_Abstand->text().trimmed(), einheit = CB_Einheit->currentText().trimmed();
        // Both fields must be empty or both must still equal the last offer. If "6" and "Monat"
        // were offered and left alone, the next kind replaces them; once the user has changed the
        // 6 to 3, both fields stay as they are, whichever kind is chosen.
        if ((abstand.isEmpty() && einheit.isEmpty()) || (abstand == angeboten_.abstand && einheit == angeboten_.einheit)) {
            angeboten_ = {a.abstand, a.einheit};
            Ed_Abstand->setText(a.abstand);
            // A unit outside the three fixed entries gives index -1 here; the next line still puts
            // it into the edit field.
            CB_Einheit->setCurrentIndex(CB_Einheit->findText(a.einheit));
            CB_Einheit->setEditText(a.einheit);
        }
    }
    if (AUFTRAGSART->currentText().isEmpty()) {
        OTreeViewZ->clear();
        return;
    }
    baueLinks();
    baueRechts();
}

void TFrm_AtrArt2Objekt::klassenWaehlen() {
    dm_.paths.VuString5.clear();
    dm_.paths.VuString6.clear();
    dm_.paths.VuString7.clear();
    dm_.paths.sPreSelect0.clear();
    const core::WindowResult w = core::WindowRegistry::open(
        this, dm_, core::WindowCall{kOKlasseAuswahlWindow, QStringLiteral("Objekt-Klassen"), {"u_klfdnr", "u_mitli"}, {0, true}});
    // A result without this field converts to 0, which is how leaving the picker without a choice
    // is recognised.
    const int nr = w.field(QStringLiteral("ueb_KlasseLfdnr")).toInt();
    // a picker left without a choice keeps the classes chosen before
    if (nr > 0) {
        lblObjektKlasse->clear();
        SGOKlassen.clear();
        const QString unter = w.field(QStringLiteral("ueb_UKText")).toString();
        // A chosen sub-class takes precedence over the main class for the name shown.
        const QString name = unter.isEmpty() ? w.field(QStringLiteral("ueb_OKText")).toString() : unter;
        SGOKlassen.append({name, nr});
        lblObjektKlasse->setText(name);
        const QStringList texte = w.field(QStringLiteral("li_uebtext")).toStringList();
        const QVariantList nummern = w.field(QStringLiteral("li_ueblfdnr")).toList();
        // The first text is the main class, so four texts ask about three sub-classes and the loop
        // begins at 1. It is bounded by both lists in case their lengths differ, and skips a class
        // number that is already chosen.
        if (texte.size() > 1 && MessageService::confirm(unterklassenFrage(texte.first(), int(texte.size()) - 1)))
            for (int i = 1; i < texte.size() && i < nummern.size(); ++i)
                if (!klassenNummern().contains(nummern.at(i).toInt())) SGOKlassen.append({texte.at(i), nummern.at(i).toInt()});
    }
    baueLinks();
}

void TFrm_AtrArt2Objekt::baueLinks() {
    // Silent here, unlike in baueRechts, which tells the user that a class is missing.
    if (SGOKlassen.isEmpty()) return;   // no class chosen yet
    db::Rows rows;
    try {
        rows = rules_.objekte(klassenNummern(), artLfdNr(), false);
    } catch (const db::DbError&) {
        // After a failed read rows is still empty, so the tree is emptied and the title shows 0;
        // no objects of an earlier choice stay behind to be marked.
        MessageService::error(kLeseOhneArtFehler);
    }
    baueBaum(OTreeViewQ, rows);
    PTitelQ->setText(titelOhneArt(int(rows.size())));
    // baueBaum leaves the tree expanded. The flag has to say so, or the first click on the button
    // would expand again and seem to do nothing.
    b_expandQ = true;
}

void TFrm_AtrArt2Objekt::baueRechts() {
    if (SGOKlassen.isEmpty()) {
        MessageService::warning(kKeineGeraeteklasse);
        OTreeViewQ->clear();
        return;
    }
    db::Rows rows;
    try {
        rows = rules_.objekte(klassenNummern(), artLfdNr(), true);
    } catch (const db::DbError&) {
        MessageService::error(kLeseMitArtFehler);
    }
    baueBaum(OTreeViewZ, rows);
    // An empty result blanks the title, so titelMitArt is not called with 0 from here.
    PTitelZ->setText(rows.isEmpty() ? QString() : titelMitArt(int(rows.size())));
    b_expandZ = true;
}

void TFrm_AtrArt2Objekt::setzen() {
    if (Ed_Abstand->text().trimmed().isEmpty() || CB_Einheit->currentText().trimmed().isEmpty()) {
        // Yes returns to the form to fill in the interval. No goes on without it: an empty
        // interval is written as 0, an empty unit as typed.
        if (MessageService::confirm(kAbstandFrage)) {
            Ed_Abstand->setFocus();
            return;
        }
    }
    // Stops a text such as "6 M", which the conversion in zuordnen would turn into 0 without
    // notice; blanks around a number are accepted.
    if (!abstandGueltig(Ed_Abstand->text())) {
        MessageService::error(kAbstandNichtNumerisch);
        return;
    }
    const QList<QTreeWidgetItem*> markiert = OTreeViewQ->selectedItems();
    if (!MessageService::confirm(zuordnenFrage(int(markiert.size()), AUFTRAGSART->currentText()))) return;
    // Stays off until the selection on the left changes, so a second click cannot start the same
    // run again.
    BtnSetzen->setEnabled(false);
    if (markiert.isEmpty()) {
        MessageService::warning(kKeineObjekteMarkiert);
        return;
    }
    // Without a chosen kind the index is -1; the check keeps at() within the list and ends the run
    // before anything is written.
    const int art = AUFTRAGSART->currentIndex();
    if (art < 0 || art >= arten_.size()) return;
    // objects in the tree's order; marked district and playground nodes stand for nothing
    ArtZuordnung z{{}, arten_.at(art), Ed_Abstand->text(), CB_Einheit->currentText()};
    // Walks the whole tree, since the selection list gives no assured order. objektNr returns 0
    // for nodes whose text does not begin with a bracketed number, which keeps them out.
    for (QTreeWidgetItemIterator it(OTreeViewQ); *it; ++it)
        if ((*it)->isSelected() && objektNr((*it)->text(0)) > 0) {
            z.objekte << objektNr((*it)->text(0));
            lblaktitem->setText(QString::number(z.objekte.last()) + QLatin1Char(' ') + (*it)->text(0));
        }
    // Writes and commits the entries before it returns; what follows only reports, completes the
    // dates and redraws.
    const ZuordnungsErgebnis e = rules_.zuordnen(z, QDateTime::currentDateTime());
    for (int n : e.nichtGelesen) MessageService::error(lesefehlerObjekt(n));
    if (!e.write.ok()) MessageService::error(e.write.message);
    // Runs before the trees are rebuilt, and only when there are new entries without dates.
    if (e.geschrieben > 0) terminplanVervollstaendigen();
    // Reading both sides again moves the objects just written from left to right and also shows
    // what other workstations have changed meanwhile.
    baueLinks();
    baueRechts();
    MessageService::information(ergebnisMeldung(e.geschrieben, e.vorhanden));
}

// The new entries leave their dates empty; the schedule completion computes what can be computed.
void TFrm_AtrArt2Objekt::terminplanVervollstaendigen() {
    // The entries are already committed at this point, so a failure here is reported but does not
    // take them back; they remain without their computed dates.
    const core::NextPrfErgebnis e = core::NextPrf(dm_);
    if (e.write.isFailed()) MessageService::error(e.write.message);
}

} // namespace findings
