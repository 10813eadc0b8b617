/*
 * Runs the dialog that fills an inspection order: two trees, source and content, between which
 * rows move by double click, by dragging or all at once. The rules and SQL sit in AtrInhalt; the
 * window keeps the last result of each query in quelle_ and ziel_, and tree items hold only
 * positions into these. A move looks up the pressed node, lets AtrInhalt write it and then loads
 * both trees again, so the display follows the database and not the gesture. After a write the
 * content is loaded before the source, because the source step sets buttons and titles from both.
 */
#include "orders/SPP_AtrInhalt_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "orders/vako_AtrVw.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

using platform::MessageService;

namespace {

// Marks a drag as coming from these trees. It carries no data: which node moves is read from
// `gewaehlt` of the tree the drag began in.
const QString kMime = QStringLiteral("application/x-quorvik-atrinhalt");
constexpr int kPlatzRolle = Qt::UserRole, kObjektRolle = Qt::UserRole + 1;

// Pads with leading zeros so that numbers of one width sort correctly as text: nullen(42, 4) is
// "0042". A number longer than the width is not cut.
QString nullen(int n, int stellen) { return QStringLiteral("%1").arg(n, stellen, 10, QLatin1Char('0')); }

QWidget* filterPanel(const QString& name, const QString& titel, QListWidget* liste, QPushButton* leeren) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(core::label(titel));
    kopf->addStretch();
    kopf->addWidget(leeren);
    v->addLayout(kopf);
    v->addWidget(liste);
    return w;
}

QListWidget* checkListe(const QString& name) {
    auto* l = new QListWidget;
    l->setObjectName(name);
    return l;
}

// Replaces the list, so earlier ticks are lost. Each item is appended and owned by the list
// through its constructor.
void setzeEintraege(QListWidget* l, const QStringList& werte) {
    l->clear();
    for (const QString& s : werte) {
        auto* it = new QListWidgetItem(s, l);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

// Returns the texts exactly as they were read, since the query compares them with the column.
QStringList angehakt(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) out << l->item(i)->text();
    return out;
}

} // namespace

// ---- the trees --------------------------------------------------------------------------------

InhaltTree::InhaltTree(QWidget* parent) : QTreeWidget(parent) {
    // Qt only supplies the drag gesture here. The handlers below replace its moving of items, so a
    // tree changes only by being filled again.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setUniformRowHeights(true);
}

void InhaltTree::mousePressEvent(QMouseEvent* e) {
    // The base class selects the item first, then the signal goes out. The other way round, the
    // selection a refusing slot has just cleared would be set again.
    QTreeWidget::mousePressEvent(e);
    // A press on empty space sends nothing, so `gewaehlt` keeps the node pressed before.
    if (QTreeWidgetItem* it = itemAt(e->position().toPoint())) emit gedrueckt(it);
}

void InhaltTree::startDrag(Qt::DropActions) {
    if (!gewaehlt) return;   // a blocked click selects nothing to drag
    // exec() returns only when the drag is over. By then the drop may have reloaded both trees and
    // deleted the dragged item, so nothing after it touches that item. The base version is not
    // called, as it would remove the row itself after a move.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kMime, QByteArray());
    drag->setMimeData(mime);
    // The beep stands for a drag that found no taker, such as a drop on its own tree. A write that
    // is refused after a drop reports through zeige instead.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction) MessageService::beep();
}

void InhaltTree::dragEnterEvent(QDragEnterEvent* e) {
    // The source must be the other tree of this window; a drag from a second window or another
    // program is refused.
    if (e->source() == partner && e->mimeData()->hasFormat(kMime)) e->acceptProposedAction();
    else e->ignore();
}

void InhaltTree::dragMoveEvent(QDragMoveEvent* e) {
    // Accepts anywhere over the tree, empty space included, because the place of the drop has no
    // meaning: the tree is sorted by the query.
    if (e->source() == partner) e->acceptProposedAction();
    else e->ignore();
}

void InhaltTree::dropEvent(QDropEvent* e) {
    if (e->source() != partner) return e->ignore();
    // Accepted before the signal, because the slot writes, may show messages and reloads both
    // trees. The base class is not called, so no item is inserted here.
    e->acceptProposedAction();
    emit abgelegt();
}

// ---- the window -------------------------------------------------------------------------------

TFrm_SPP_AtrInhalt::TFrm_SPP_AtrInhalt(core::TDataModule01& dm, int /*u_atrartkz*/, int u_atrjahr, qint64 /*u_lfdnr061_alt*/,
                                       qint64 u_lfdnr061, qint64 u_atrnr, int u_lfdnr001, int u_LfdNr005,
                                       const QString& u_atrnrS_alt, const QString& u_atrnrS, const QString& u_atrart,
                                       const QString& u_extdbnr, QWidget* parent)
    : QDialog(parent), dm_(dm),
      inhalt_(dm, InhaltKontext{u_atrnrS, u_lfdnr061, u_atrnr, u_atrjahr, u_lfdnr001, u_LfdNr005, u_extdbnr}), atrArt_(u_atrart) {
    setObjectName(QStringLiteral("TFrm_SPP_AtrInhalt"));
    setWindowTitle(QStringLiteral("VAKO      Auftragsinhalt Verwalten"));
    // Must come before bauen, which builds from the order's kind and status, and oeffnen must come
    // last, since it fills the widgets bauen creates.
    inhalt_.ladeAuftrag();
    bauen();
    oeffnen(u_atrnrS_alt);
}

void TFrm_SPP_AtrInhalt::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_AtrInhalt"), core::WindowRegistry::ModalOpener(
        [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
            // The arguments are taken by position, in the order of the constructor's parameters. A
            // missing one gives 0 or an empty text, so a shorter list does not fail here.
            TFrm_SPP_AtrInhalt dlg(dm, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toLongLong(), a.value(3).toLongLong(),
                                   a.value(4).toLongLong(), a.value(5).toInt(), a.value(6).toInt(), a.value(7).toString(),
                                   a.value(8).toString(), a.value(9).toString(), a.value(10).toString(), parent);
            // Returns the dialog's result code to the opener: 8 when it was left through
            // verlassen.
            return dlg.exec();
        }));
}

// Creates and lays out the widgets and connects them. It reads nothing from the database; the
// trees and the order line are filled by oeffnen, the filter lists by auswahl.
void TFrm_SPP_AtrInhalt::bauen() {
    const QStringList spalten{QStringLiteral("Art"), QStringLiteral("Platz/Objekt-Name"), QStringLiteral("Ident"),
                              QStringLiteral("PlatzNr"), QStringLiteral("ObjektNr")};
    const QList<int> breiten{140, 250, 100, 45, 45};
    auto baum = [&](const QString& name, bool ziel) {
        auto* t = new InhaltTree;
        t->setObjectName(name);
        QStringList titel = spalten;
        if (ziel) titel << QStringLiteral("PlatzNr") << QStringLiteral("ObjektNr");
        t->setHeaderLabels(titel);
        for (int i = 0; i < breiten.size(); ++i) t->setColumnWidth(i, breiten[i]);
        // Columns 5 and 6 of the content tree hold the numbers without leading zeros and stay
        // hidden.
        if (ziel) t->setColumnHidden(5, true), t->setColumnHidden(6, true);
        t->header()->setSectionsClickable(true);
        connect(t->header(), &QHeaderView::sectionClicked, t, [t](int s) {
            // Sorts by kind, name or playground number, ascending on each click. Items carry their
            // position in the loaded tree as data, so sorting does not break the way back to their
            // node.
            if (s == 0 || s == 1 || s == 3) t->sortItems(s, Qt::AscendingOrder);
        });
        return t;
    };
    ATV_Quelle = baum(QStringLiteral("ATV_Quelle"), false);
    ATV_Ziel = baum(QStringLiteral("ATV_Ziel"), true);
    // Each tree takes drops only from its partner, so both links have to be set before a drag can
    // work.
    ATV_Quelle->partner = ATV_Ziel;
    ATV_Ziel->partner = ATV_Quelle;

    PQuelleTitel = core::label(QStringLiteral("Überprüfbare Objekte/Plätze"), QStringLiteral("PQuelleTitel"));
    PZielTitel = core::label(QStringLiteral("im Auftrag befindliche Plätze/Objekte"), QStringLiteral("PZielTitel"));
    PAtrArt = core::label(atrArt_, QStringLiteral("PAtrArt"));
    PAuftrag = core::label({}, QStringLiteral("PAuftrag"));
    lblatrstatus = core::label({}, QStringLiteral("lblatrstatus"));
    PHinweis = core::label({}, QStringLiteral("PHinweis"));
    PHinweis->hide();

    CLB_OT = checkListe(QStringLiteral("CLB_OT"));
    CLB_PlatzArt = checkListe(QStringLiteral("CLB_PlatzArt"));
    CLB_ObjektArt = checkListe(QStringLiteral("CLB_ObjektArt"));
    BtnCloseCLBOT = core::knopf(QStringLiteral("BtnCloseCLBOT"), QStringLiteral("X"));
    BtnClosePlatzArt = core::knopf(QStringLiteral("BtnClosePlatzArt"), QStringLiteral("X"));
    BtnObjektArtClose = core::knopf(QStringLiteral("BtnObjektArtClose"), QStringLiteral("X"));
    POTeile = filterPanel(QStringLiteral("POTeile"), QStringLiteral("Ortsteile"), CLB_OT, BtnCloseCLBOT);
    PPlatzArt = filterPanel(QStringLiteral("PPlatzArt"), QStringLiteral("Platz-Art"), CLB_PlatzArt, BtnClosePlatzArt);
    PObjektArt = filterPanel(QStringLiteral("PObjektArt"), QStringLiteral("Objekt-Art"), CLB_ObjektArt, BtnObjektArtClose);
    BtnAuswahl = core::knopf(QStringLiteral("BtnAuswahl"), QStringLiteral("Selektion Verfügbare"));
    BtnSetzSelektion = core::knopf(QStringLiteral("BtnSetzSelektion"), QStringLiteral("Selektion setzen"));
    // The lists are empty until auswahl fills them, so there is nothing to apply or clear before
    // that.
    for (QPushButton* b : {BtnSetzSelektion, BtnCloseCLBOT, BtnClosePlatzArt, BtnObjektArtClose}) b->setEnabled(false);

    BtnAlleHinzu = core::knopf(QStringLiteral("BtnAlleHinzu"), QStringLiteral("Alle Plätze HINZU"));
    BtnAlleZurueck = core::knopf(QStringLiteral("BtnAlleZurueck"), QStringLiteral("ALLE aus Auftrag ENTFERNEN"));
    PHinzu = new QWidget;
    PHinzu->setObjectName(QStringLiteral("PHinzu"));
    auto* hinzu = new QVBoxLayout(PHinzu);
    hinzu->setContentsMargins(0, 0, 0, 0);
    hinzu->addWidget(BtnAlleHinzu);
    hinzu->addWidget(BtnAlleZurueck);
    hinzu->addWidget(BtnSetzSelektion);
    BtnDruck = core::knopf(QStringLiteral("BtnDruck"), QStringLiteral("Drucken"), QStringLiteral("Auftrags-Inhalts-Liste drucken"));
    BtnClose = core::knopf(QStringLiteral("BtnClose"), QStringLiteral("Verlassen"));

    // the object classes only narrow orders that list objects
    const bool mitObjekten = inhalt_.atrArtKz() > 2;
    PObjektArt->setVisible(mitObjekten);
    auto* filterZeile = new QHBoxLayout;
    filterZeile->addWidget(POTeile, 1);
    filterZeile->addWidget(PPlatzArt, 1);
    if (mitObjekten) filterZeile->addWidget(PObjektArt, 1);
    auto* filterSpalte = new QVBoxLayout;
    filterSpalte->addWidget(BtnAuswahl);
    filterSpalte->addStretch();
    filterZeile->addLayout(filterSpalte);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(PAtrArt);
    kopf->addWidget(PAuftrag, 1);
    kopf->addWidget(lblatrstatus);

    auto* links = new QVBoxLayout;
    links->addWidget(PQuelleTitel);
    links->addWidget(ATV_Quelle, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(PZielTitel);
    rechts->addWidget(ATV_Ziel, 1);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch();
    mitte->addWidget(PHinzu);
    mitte->addStretch();
    auto* baeume = new QHBoxLayout;
    baeume->addLayout(links, 1);
    baeume->addLayout(mitte);
    baeume->addLayout(rechts, 1);

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(PHinweis, 1);
    fuss->addWidget(BtnDruck);
    fuss->addWidget(BtnClose);

    auto* v = new QVBoxLayout(this);
    v->addLayout(kopf);
    v->addLayout(filterZeile);
    v->addLayout(baeume, 1);
    v->addLayout(fuss);
    resize(1200, 750);

    // Called once the layouts have given PHinzu a parent; made visible without one, it would open
    // as a window of its own.
    zeigeStatus();

    connect(ATV_Quelle, &InhaltTree::gedrueckt, this, &TFrm_SPP_AtrInhalt::quelleGedrueckt);
    connect(ATV_Ziel, &InhaltTree::gedrueckt, this, &TFrm_SPP_AtrInhalt::zielGedrueckt);
    connect(ATV_Quelle, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        // Checked again under its own event, because a press and a double click are not refused at
        // the same statuses in both trees.
        const QString nein = bewegungGesperrt(Bewegung::DoppelQuelle, inhalt_.status(), dm_.GlZugriff, inhalt_.kontext().atrNrS);
        if (!nein.isEmpty()) return MessageService::error(nein);
        // einzelHinzu takes its node from `gewaehlt`, so the double-clicked item is put there
        // first.
        ATV_Quelle->gewaehlt = it;
        einzelHinzu();
    });
    connect(ATV_Ziel, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        const QString nein = bewegungGesperrt(Bewegung::DoppelZiel, inhalt_.status(), dm_.GlZugriff, inhalt_.kontext().atrNrS);
        if (!nein.isEmpty()) return MessageService::error(nein);
        ATV_Ziel->gewaehlt = it;
        einzelZurueck();
    });
    // The tree that receives the drop sends the signal, so the connections cross: a drop on the
    // content adds, a drop on the source removes.
    connect(ATV_Ziel, &InhaltTree::abgelegt, this, &TFrm_SPP_AtrInhalt::einzelHinzu);
    connect(ATV_Quelle, &InhaltTree::abgelegt, this, &TFrm_SPP_AtrInhalt::einzelZurueck);
    connect(BtnAlleHinzu, &QPushButton::clicked, this, &TFrm_SPP_AtrInhalt::alleHinzu);
    connect(BtnAlleZurueck, &QPushButton::clicked, this, &TFrm_SPP_AtrInhalt::alleZurueck);
    connect(BtnAuswahl, &QPushButton::clicked, this, &TFrm_SPP_AtrInhalt::auswahl);
    connect(BtnSetzSelektion, &QPushButton::clicked, this, [this] {
        // The ticks themselves are read by ladeQuelle through filter(). Since ladeZiel runs last
        // here, the content title ends in the wording of zielTitelGefuellt.
        ATV_Quelle->clear();
        ladeQuelle();
        ladeZiel();
    });
    connect(BtnCloseCLBOT, &QPushButton::clicked, this, [this] { filterLeeren(CLB_OT, false); });
    connect(BtnClosePlatzArt, &QPushButton::clicked, this, [this] { filterLeeren(CLB_PlatzArt, false); });
    connect(BtnObjektArtClose, &QPushButton::clicked, this, [this] { filterLeeren(CLB_ObjektArt, true); });
    connect(BtnDruck, &QPushButton::clicked, this, &TFrm_SPP_AtrInhalt::drucken);
    connect(BtnClose, &QPushButton::clicked, this, &TFrm_SPP_AtrInhalt::verlassen);
}

// Fills the window once: the number width first because fuelle pads with it, then the copy from
// the predecessor, then the trees, so that they already show copied rows.
void TFrm_SPP_AtrInhalt::oeffnen(const QString& atrNrsAlt) {
    const QString atrNrS = inhalt_.kontext().atrNrS;
    try {
        max_lfdnr010 = inhalt_.maxStellen();
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Stellenzahl der Objekt-Nummern kann nicht ermittelt werden!"));
        // With a width of 1 the source numbers simply appear without leading zeros, and the window
        // stays usable.
        max_lfdnr010 = 1;
    }
    // 1 means "do not copy" and stays when there is no predecessor. Only a count of 0 starts the
    // copy.
    int eigene = 1;
    if (!atrNrsAlt.isEmpty()) {
        try {
            eigene = inhalt_.SQL_Atr_Inhalt(atrNrS);
        } catch (const db::DbError&) {
            MessageService::error(QStringLiteral("Fehler <SQL_AtrInh_1174>\r\n\r\nFehler bei Ermittlung Auftragsinhalt."));
            // A failed count still tries the copy. Schreib_Atr_Folge does nothing when the order
            // already has content, so a wrong 0 cannot double it.
            eigene = 0;
        }
    }
    if (eigene == 0) {
        PHinweis->setText(kVorgaengerHinweis);
        PHinweis->show();
        // The write below blocks the event loop; without this call the hint would be hidden again
        // before it was ever painted.
        QApplication::processEvents();
        zeige(inhalt_.Schreib_Atr_Folge(atrNrsAlt));
        PHinweis->hide();
    }
    // The content comes first: ladeQuelle sets the remove-all button and the final content title
    // from ziel_.
    ladeZiel();
    ladeQuelle();

    const int kunde = inhalt_.kontext().lfdnr001;
    if (kunde > 0) {
        Kunde k;
        try {
            k = Lies_AGANdaten(dm_, kunde);
        } catch (const db::DbError&) {
        }
        // A failed read and a customer that was not found both end here with number 0 and give the
        // same message. The order line then falls back to the wording without a customer.
        if (k.lfdNr == 0) MessageService::error(kKundeFehlt);
        PAuftrag->setText(auftragZeile(atrNrS, k.suchName, k.ort, k.lfdNr > 0));
    } else {
        PAuftrag->setText(auftragZeile(atrNrS, {}, {}, false));
    }
}

InhaltFilter TFrm_SPP_AtrInhalt::filter() const {
    // Reads the ticks as they are now. Each loading of the source uses them, so ticks that were
    // not yet applied with the button take effect after the next move as well.
    InhaltFilter f;
    f.ortsteile = angehakt(CLB_OT);
    f.platzArten = angehakt(CLB_PlatzArt);
    f.objektKlassen = angehakt(CLB_ObjektArt);
    return f;
}

void TFrm_SPP_AtrInhalt::ladeQuelle() {
    // Cleared first, because fuelle deletes the items and the pointer would be left pointing at a
    // deleted one.
    ATV_Quelle->gewaehlt = nullptr;
    try {
        quelle_ = inhalt_.SQL_SPP_Quelle(filter());
    } catch (const db::DbError&) {
        // Emptied so that the tree and quelle_ still match after a failed read; item positions
        // from an older result would name the wrong nodes.
        quelle_ = {};
        MessageService::error(kQuelleFehler);
    }
    fuelle(ATV_Quelle, quelle_, false);
    // SetztTitel
    const QChar status = inhalt_.status();
    // At status '2' the button keeps its former text; alleHinzuAktiv disables it there anyway.
    if (status != QLatin1Char('2')) BtnAlleHinzu->setText(alleHinzuText(quelle_));
    PQuelleTitel->setText(quelleTitel(quelle_, inhalt_.sonder(), inhalt_.atrArtKz()));
    BtnAlleZurueck->setEnabled(ziel_.zeilen > 0);
    // Replaces the title ladeZiel has set, using the order's kind. Which of the two wordings
    // remains depends on which load ran last.
    PZielTitel->setText(zielTitel(ziel_.anzPlaetze, ziel_.anzObjekte, inhalt_.atrArtKz()));
    BtnAlleHinzu->setEnabled(alleHinzuAktiv(quelle_, status, inhalt_.kontext().eigeneDb()));
}

void TFrm_SPP_AtrInhalt::ladeZiel() {
    ATV_Ziel->gewaehlt = nullptr;
    try {
        // Reads by order number alone; the filter lists narrow the source tree, never the content.
        ziel_ = inhalt_.SQL_Sort(inhalt_.kontext().atrNrS);
    } catch (const db::DbError&) {
        ziel_ = {};
        MessageService::error(kSortFehler);
    }
    fuelle(ATV_Ziel, ziel_, true);
    PZielTitel->setText(zielTitelGefuellt(ziel_.anzPlaetze, ziel_.anzObjekte));
}

// Builds the items apart from the tree and adds them in one go, with painting off meanwhile.
// `baum` must be the member that belongs to the tree, quelle_ or ziel_, because knoten looks the
// stored positions up there.
void TFrm_SPP_AtrInhalt::fuelle(InhaltTree* tree, const InhaltBaum& baum, bool ziel) {
    tree->setUpdatesEnabled(false);
    tree->clear();
    // Content numbers are padded to 4 digits, source numbers to the width of the highest number.
    // Head nodes use the latter in both trees.
    const int stellen = ziel ? 4 : max_lfdnr010;
    QList<QTreeWidgetItem*> oben;
    oben.reserve(baum.plaetze.size());
    auto texte = [&](QTreeWidgetItem* it, const InhaltKnoten& k, int breite) {
        it->setText(0, k.klasse);
        it->setText(1, k.name);
        it->setText(2, k.ident);
        it->setText(3, nullen(k.platzNr, breite));
        if (k.objekt) it->setText(4, nullen(k.lfdNr, breite));
        if (ziel) {
            it->setText(5, QString::number(k.platzNr));
            it->setText(6, QString::number(k.lfdNr));
        }
    };
    for (int p = 0; p < baum.plaetze.size(); ++p) {
        const InhaltKnoten& pk = baum.plaetze[p];
        auto* it = new QTreeWidgetItem;
        texte(it, pk, pk.kopf ? max_lfdnr010 : stellen);
        it->setData(0, kPlatzRolle, p);
        // -1 marks the playground itself; objects store their position within the playground. The
        // second object of the first playground gets 0 and 1.
        it->setData(0, kObjektRolle, -1);
        // Colours the five visible columns; the two extra ones of the content tree are hidden.
        if (pk.kopf)
            for (int c = 0; c < 5; ++c) it->setForeground(c, QColor(Qt::magenta));
        for (int o = 0; o < pk.objekte.size(); ++o) {
            auto* kind = new QTreeWidgetItem(it);
            texte(kind, pk.objekte[o], stellen);
            kind->setData(0, kPlatzRolle, p);
            kind->setData(0, kObjektRolle, o);
            for (int c = 0; c < 5; ++c) kind->setForeground(c, QColor(Qt::blue));
        }
        oben << it;
    }
    tree->addTopLevelItems(oben);
    tree->header()->setStyleSheet(QStringLiteral("color: blue"));
    tree->collapseAll();
    tree->setUpdatesEnabled(true);
}

// Leads from an item back to its node. The pointer goes into quelle_ or ziel_ and is valid only
// until that tree is loaded again. Positions outside the loaded result give nullptr.
const InhaltKnoten* TFrm_SPP_AtrInhalt::knoten(QTreeWidgetItem* item, bool ziel) const {
    if (!item) return nullptr;
    const InhaltBaum& b = ziel ? ziel_ : quelle_;
    const int p = item->data(0, kPlatzRolle).toInt(), o = item->data(0, kObjektRolle).toInt();
    if (p < 0 || p >= b.plaetze.size()) return nullptr;
    if (o < 0) return &b.plaetze[p];
    return o < b.plaetze[p].objekte.size() ? &b.plaetze[p].objekte[o] : nullptr;
}

void TFrm_SPP_AtrInhalt::quelleGedrueckt(QTreeWidgetItem* item) {
    const QString nein = bewegungGesperrt(Bewegung::KlickQuelle, inhalt_.status(), dm_.GlZugriff, inhalt_.kontext().atrNrS);
    if (!nein.isEmpty()) {
        // Both are needed: without `gewaehlt` startDrag begins no drag, and without the selection
        // the row does not look chosen.
        ATV_Quelle->gewaehlt = nullptr;
        ATV_Quelle->clearSelection();
        return MessageService::error(nein);
    }
    ATV_Quelle->gewaehlt = item;
}

void TFrm_SPP_AtrInhalt::zielGedrueckt(QTreeWidgetItem* item) {
    // Asks for the content tree's own event, which is refused at '2' only.
    const QString nein = bewegungGesperrt(Bewegung::KlickZiel, inhalt_.status(), dm_.GlZugriff, inhalt_.kontext().atrNrS);
    if (!nein.isEmpty()) {
        ATV_Ziel->gewaehlt = nullptr;
        ATV_Ziel->clearSelection();
        return MessageService::error(nein);
    }
    ATV_Ziel->gewaehlt = item;
}

// Called when the window is built and after each write. PHinzu also holds BtnSetzSelektion, so
// that button is hidden together with the add-all and remove-all buttons.
void TFrm_SPP_AtrInhalt::zeigeStatus() {
    const StatusWort s = statusWort(inhalt_.status());
    lblatrstatus->setText(s.text);
    lblatrstatus->setStyleSheet(s.farbe == 1 ? QStringLiteral("color: blue") : s.farbe == 2 ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    PHinzu->setVisible(alleSichtbar(inhalt_.status()));
}

// The write has already run when this is entered, being its argument. An error comes first, then
// the hint about dropped links, which hinweisNehmen hands out once and clears.
void TFrm_SPP_AtrInhalt::zeige(const core::WriteResult& r) {
    if (!r.ok()) MessageService::error(r.message);
    if (const QString h = inhalt_.hinweisNehmen(); !h.isEmpty()) MessageService::warning(h);
    zeigeStatus();   // a write reads the order's status as stored now
}

void TFrm_SPP_AtrInhalt::einzelHinzu() {
    // Nothing happens without a pressed node, for instance when a reload has reset `gewaehlt`.
    const InhaltKnoten* k = knoten(ATV_Quelle->gewaehlt, false);
    if (!k) return;
    b_modified = true;
    // `k` points into quelle_, so the write has to finish before ladeQuelle replaces that result.
    zeige(inhalt_.Quelle2Auftrag(*k));
    ladeZiel();
    ladeQuelle();
}

void TFrm_SPP_AtrInhalt::einzelZurueck() {
    // The mirror of einzelHinzu: the node comes from ziel_, and ladeZiel ends its life.
    const InhaltKnoten* k = knoten(ATV_Ziel->gewaehlt, true);
    if (!k) return;
    b_modified = true;
    zeige(inhalt_.Auftrag2Quelle(*k));
    ladeZiel();
    ladeQuelle();
}

void TFrm_SPP_AtrInhalt::alleHinzu() {
    // The count in the question and the rows passed on both come from quelle_, so with a filter
    // set only the playgrounds listed are added.
    if (!MessageService::confirm(frageAlleHinzu(quelle_.anzPlaetze, inhalt_.kontext().atrNrS))) return;
    b_modified = true;
    zeige(inhalt_.BtnAlleHinzu(quelle_));
    ladeZiel();
    ladeQuelle();
}

void TFrm_SPP_AtrInhalt::alleZurueck() {
    if (!MessageService::confirmDestructive(frageAlleZurueck(ziel_.anzPlaetze, inhalt_.kontext().atrNrS))) return;
    // Set once the question is confirmed and before the write, so it also stands when the write
    // fails.
    b_modified = true;
    zeige(inhalt_.BtnAlleZurueck());
    ladeZiel();
    ladeQuelle();
}

// Fills the three lists anew, which removes earlier ticks, but does not reload the source tree.
// One try block covers all of them: if a read fails, the lists after it keep their former entries.
void TFrm_SPP_AtrInhalt::auswahl() {
    for (QPushButton* b : {BtnSetzSelektion, BtnCloseCLBOT, BtnClosePlatzArt, BtnObjektArtClose}) b->setEnabled(true);
    try {
        const QStringList ot = inhalt_.ortsteile();
        setzeEintraege(CLB_OT, ot);
        if (ot.isEmpty()) MessageService::information(kKeineOrtsteile);
        else POTeile->raise();
        const QStringList pa = inhalt_.platzArten();
        setzeEintraege(CLB_PlatzArt, pa);
        if (pa.isEmpty()) MessageService::information(kKeinePlatzarten);
        else PPlatzArt->raise();
        const QStringList ok = inhalt_.objektKlassen();
        setzeEintraege(CLB_ObjektArt, ok);
        if (ok.isEmpty()) MessageService::information(kKeineObjektKlassen);
        else PObjektArt->raise();
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
}

void TFrm_SPP_AtrInhalt::filterLeeren(QListWidget* liste, bool quelleLeeren) {
    // Only the ticks go; the entries stay. The ticks of the other lists still count in the reload.
    for (int i = 0; i < liste->count(); ++i) liste->item(i)->setCheckState(Qt::Unchecked);
    if (quelleLeeren) ATV_Quelle->clear();
    ladeQuelle();
    ladeZiel();
}

void TFrm_SPP_AtrInhalt::drucken() {
    // Hands over just the order number under the name u_atrnrs; the sorting and filters of the
    // trees are not passed on.
    const InhaltKontext& k = inhalt_.kontext();
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrmVAKO_AtrInhaltListe"), QStringLiteral("Auftrags-Inhalts-Liste"),
                                {"u_atrnrs"}, {k.atrNrS}});
}

void TFrm_SPP_AtrInhalt::verlassen() {
    // Counts in the database and not in ziel_. An order without content closes without a question,
    // and so does one whose count fails, after the error has been shown.
    int zeilen = 0;
    try {
        zeilen = inhalt_.SQL_Atr_Inhalt(inhalt_.kontext().atrNrS);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Der Auftragsinhalt kann nicht gelesen werden!"));
    }
    if (zeilen > 0 && !MessageService::confirm(frageVerlassen(inhalt_.kontext().atrNrS))) return;
    // The result code exec() returns for leaving this way.
    done(8);
}

} // namespace orders
