/*
 * Runs the chart-of-accounts window: a tree of accounts on the left and the form of one account on
 * the right, with reads and writes going through KontenVw. ladeListe rebuilds the tree from the
 * database and, in view status, fills the form through zeigeKonto; setzeStatus then enables what
 * the status allows. v_status is B while viewing, E while changing, N for a new account and K for
 * a new one from a copy. gezeigt_ is the account in the form, which can differ from the tree's
 * current node. laden_ silences handlers while code fills widgets, and b_modified decides whether
 * leaving the input asks first.
 */
#include "accounting/KontenVw_form.h"

#include "core/FeldBindung_form.h"
#include "core/Baum.h"
#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace accounting {

using platform::MessageService;

namespace {
// The node keeps the account's LfdNr here, so looking up an account from the tree does not depend
// on its displayed text.
constexpr int kLfdNrRolle = Qt::UserRole;

// A null item gives 0, which is also the group number of the top level; dropEvent relies on this
// when it passes the parent of a top-level node.
qint64 knotenNr(const QTreeWidgetItem* i) { return i ? i->data(0, kLfdNrRolle).toLongLong() : 0; }

// Joins date and sign of a stamp, as in "05.03.2024 14:07  AB". Without a valid date the result is
// empty, even if a sign is stored.
QString stempel(const db::Row& r, const char* dat, const char* kenn) {
    const QDateTime t = r.dateTime(QString::fromLatin1(dat));
    if (!t.isValid()) return {};
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QStringLiteral("  ") + r.str(QString::fromLatin1(kenn));
}
} // namespace

// Turns a drop into a request instead of a move. The base class is not called and the event is
// ignored, so Qt neither inserts nor removes nodes; the tree changes only when the receiver of
// verschoben has written the new group and reloaded the list.
void KontenBaum::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* quelle = currentItem();
    QTreeWidgetItem* ziel = itemAt(e->position().toPoint());
    e->ignore();
    if (!quelle) return;
    qint64 gruppe = 0;
    // A drop on a node makes that node the parent; a drop between nodes takes the parent of the
    // neighbouring node, so the account becomes its sibling. Dropped beside a child of account 10
    // the group is 10, beside a top-level node or on empty space it is 0.
    if (ziel) {
        gruppe = dropIndicatorPosition() == QAbstractItemView::OnItem ? knotenNr(ziel) : knotenNr(ziel->parent());
    }
    emit verschoben(knotenNr(quelle), gruppe);
}

// The Delete key ends here as a signal; other keys keep the tree's own handling, such as moving
// with the arrows.
void KontenBaum::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        emit loeschTaste();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

// The order matters: the widgets must exist first, the search panel must be hidden and the status
// set before ladeListe, since that reads both. u_kontonr is the account to stand on; without a
// match the first node is taken.
TFrm_KontenVw::TFrm_KontenVw(core::TDataModule01& dm, QWidget* AOwner, const QString& u_kontonr, const QString&)
    : QDialog(AOwner), dm_(dm), konten_(dm) {
    setObjectName(kKontenVwWindow);
    setWindowTitle(QStringLiteral("VAKO     Kontenrahmen-Verwaltung"));
    setToolTip(QStringLiteral("Verwalten des Kontenrahmens"));
    buildUi();
    PnlSuche->hide();
    setzeStatus(QLatin1Char('B'));
    ladeListe(u_kontonr);
}

// The window is opened modally from a list of arguments. An argument that is not given yields an
// empty string, so opening without arguments starts on the first account.
void TFrm_KontenVw::registerWindow() {
    core::WindowRegistry::add(kKontenVwWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_KontenVw f(dm, parent, args.value(0).toString(), args.value(1).toString());
        return f.exec();
    });
}

// Creates the widgets before connecting them, because the handlers reach across the tree, the
// search panel and the form.
void TFrm_KontenVw::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    BtnLoeschen = core::knopf(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"));
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFrm_KontenVw::loeschenKnopf);
    core::NavAktionen a;
    a.schliessen = [this] { reject(); };
    a.suchen = [this] { suchen(); };
    a.anlegen = [this] { anlegen(); };
    a.aendern = [this] { aendern(); };
    a.speichern = [this] { speichern(); };
    a.abbruch = [this] { abbruch(); };
    a.bewegen = [this](core::Richtung r) { bewegen(r); };
    nav_ = core::baueNavigator(this, QStringLiteral("Navigator"), a, {BtnLoeschen});
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(nav_.leiste, 1);
    PVStatus = core::statusFeld(kopf);
    haupt->addLayout(kopf);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    auto* suchZeile = new QHBoxLayout;
    EdSuchbegriff = core::edit(QStringLiteral("EdSuchbegriff"), 80);
    EdSuchbegriff->setPlaceholderText(QStringLiteral("Suchbegriff"));
    auto* alle = core::knopf(QStringLiteral("BtnAlle"), QStringLiteral("ALLE"));
    suchZeile->addWidget(EdSuchbegriff, 1);
    suchZeile->addWidget(alle);
    links->addLayout(suchZeile);
    CbNurVerwendbar = core::box(QStringLiteral("CbNurVerwendbar"), QStringLiteral(" Anzeige nur verwendbare"));
    links->addWidget(CbNurVerwendbar);
    TreeKonten = new KontenBaum;
    TreeKonten->setObjectName(QStringLiteral("TreeKonten"));
    TreeKonten->setHeaderHidden(true);
    TreeKonten->setDragDropMode(QAbstractItemView::InternalMove);
    TreeKonten->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeKonten->setMinimumWidth(380);
    links->addWidget(TreeKonten, 1);
    mitte->addLayout(links, 2);
    // suchPanel returns a QWidget pointer but creates a QFrame, which is what makes this static
    // cast valid; a change of the panel's type must keep that.
    PnlSuche = static_cast<QFrame*>(suchPanel());
    mitte->addWidget(PnlSuche);
    mitte->addWidget(formular(), 3);
    haupt->addLayout(mitte, 1);

    connect(EdSuchbegriff, &QLineEdit::textEdited, this, &TFrm_KontenVw::suchbegriff);
    connect(alle, &QPushButton::clicked, this, [this] {
        EdSuchbegriff->clear();
        suchbegriff();
    });
    // The number in the form is passed on so that switching the filter stays on the same account
    // where the new list still contains it.
    connect(CbNurVerwendbar, &QCheckBox::toggled, this, [this] { ladeListe(EdKonto->text()); });
    // Clearing and refilling the tree changes the current item too. Without the laden_ test a
    // reload would run the selection handler on half-built content and could ask about saving in
    // the middle of it.
    connect(TreeKonten, &QTreeWidget::currentItemChanged, this, [this] {
        if (!laden_) knotenGewaehlt();
    });
    connect(TreeKonten, &QTreeWidget::itemDoubleClicked, this, [this] { aendern(); });
    connect(TreeKonten, &QWidget::customContextMenuRequested, this, &TFrm_KontenVw::menue);
    connect(TreeKonten, &KontenBaum::verschoben, this, &TFrm_KontenVw::verschieben);
    connect(TreeKonten, &KontenBaum::loeschTaste, this, &TFrm_KontenVw::loeschenTaste);
    setStyleSheet(core::nurLesenStil(0xE8));
    resize(1100, 700);
}

QWidget* TFrm_KontenVw::formular() {
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* seite = new QWidget;
    auto* g = new QGridLayout(seite);
    EdKonto = bindung_.zeile(core::edit(QStringLiteral("EdKonto"), 0), QStringLiteral("Konto"), QStringLiteral("Konto"));
    EdKontoBez = bindung_.zeile(core::edit(QStringLiteral("EdKontoBez"), 0), QStringLiteral("KontoBez"), QStringLiteral("Bezeichnung"));
    EdAutoKonto = bindung_.zeile(core::edit(QStringLiteral("EdAutoKonto"), 0), QStringLiteral("AutoKonto"), QStringLiteral("Automatik-Konto"));
    CbKtoArt = new QComboBox;
    CbKtoArt->setObjectName(QStringLiteral("CbKtoArt"));
    // The empty first entry makes the list index equal to the account kind: index 0 is no kind, 1
    // to 4 are the kinds. zeigeKonto and eingabe use the index directly as the kind, so the
    // entries must keep this order.
    CbKtoArt->addItem(QString());
    CbKtoArt->addItems(kontoArtListe());
    CbVerwendbar = core::box(QStringLiteral("CbVerwendbar"), QStringLiteral("Verwendbar"));
    CbSammel = core::box(QStringLiteral("CbSammel"), QStringLiteral("Sammel-Konto"));
    CbAuto = core::box(QStringLiteral("CbAuto"), QStringLiteral("Automatik-Konto"));
    CbNKW = core::box(QStringLiteral("CbNKW"), QStringLiteral("NK-Relevanz (W)"));
    CbNKK = core::box(QStringLiteral("CbNKK"), QStringLiteral("NK-Relevanz (K)"));
    MBemerkung = bindung_.memo(new QPlainTextEdit, QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"));
    MBemerkung->setObjectName(QStringLiteral("MBemerkung"));
    LblVerwendung = core::label(QString(), QStringLiteral("LblVerwendung"));
    LblVerwendung->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LblMandant = core::label(QString(), QStringLiteral("LblMandant"));
    core::zeichenBreit(EdKonto, 12);
    core::addFeld(g, 0, 0, QStringLiteral("Konto:"), EdKonto);
    g->addWidget(LblMandant, 0, 2);
    core::addFeld(g, 1, 0, QStringLiteral("Bezeichnung:"), EdKontoBez, 3);
    core::addFeld(g, 2, 0, QStringLiteral("Kontoart:"), CbKtoArt);
    g->addWidget(CbVerwendbar, 3, 1);
    g->addWidget(CbSammel, 3, 2);
    g->addWidget(CbAuto, 4, 1);
    g->addWidget(EdAutoKonto, 4, 2);
    g->addWidget(CbNKW, 5, 1);
    g->addWidget(CbNKK, 5, 2);
    auto* bemerkung = core::label(QStringLiteral("Bemerkung:"));
    bemerkung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MBemerkung->setMaximumHeight(120);
    core::addFeld(g, 6, 0, bemerkung, MBemerkung, 3);
    g->addWidget(LblVerwendung, 7, 0, 1, 4);
    auto* erklaerung = core::label(QStringLiteral("Kontoarten:\nBestandskonten:\n1:  BA  Aktivkonto\n2:  BP  Bestandskonto Passivkonto\n"
                                                  "Erfolgskonten\n3:  EA Aufwandskonto\n4:  EE  Ertragskonto"),
                                   QStringLiteral("LblKontoarten"));
    erklaerung->setFrameShape(QFrame::Box);
    g->addWidget(erklaerung, 0, 4, 6, 1, Qt::AlignTop);
    g->setRowStretch(8, 1);
    PageControl1->addTab(seite, QStringLiteral("Beschreibung"));

    QGridLayout* gd = nullptr;
    PageControl1->addTab(core::stempelSeite(gd, lblErst, lblAend, lblLoe), QStringLiteral("Detaildaten"));
    LblLfdNr = core::label(QString(), QStringLiteral("LblLfdNr"));
    gd->addWidget(core::label(QStringLiteral("Lfd.Nr.:")), 3, 0);
    gd->addWidget(LblLfdNr, 3, 1);

    // textEdited comes from typing only, not from setText, so filling the form does not mark it as
    // changed.
    for (QLineEdit* e : {EdKontoBez, EdAutoKonto})
        connect(e, &QLineEdit::textEdited, this, [this] { b_modified = true; });
    // A text edit has no signal for typing alone: textChanged also comes from setPlainText and
    // clear, hence the laden_ test here.
    connect(MBemerkung, &QPlainTextEdit::textChanged, this, [this] {
        if (!laden_) b_modified = true;
    });
    // clicked and, for the combo box below, activated come from the user and not from setChecked
    // or setCurrentIndex, so they need no laden_ test.
    for (QCheckBox* c : {CbVerwendbar, CbSammel, CbAuto, CbNKW, CbNKK})
        connect(c, &QCheckBox::clicked, this, [this] { b_modified = true; });
    connect(CbKtoArt, &QComboBox::activated, this, [this] { b_modified = true; });
    // toggled is used here because the field must also follow a box that code has set. The
    // automatic account can be typed only while the box is ticked and the status is not B.
    connect(CbAuto, &QCheckBox::toggled, this, [this](bool an) { core::nurLesen(EdAutoKonto, !an || v_status == QLatin1Char('B')); });
    connect(EdKonto, &QLineEdit::textEdited, this, &TFrm_KontenVw::nummerGetippt);
    connect(EdKonto, &QLineEdit::editingFinished, this, &TFrm_KontenVw::nummerVerlassen);
    return PageControl1;
}

QWidget* TFrm_KontenVw::suchPanel() {
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("PnlSuche"));
    f->setStyleSheet(QStringLiteral("QFrame#PnlSuche { background: #FFFF99; }"));
    auto* g = new QGridLayout(f);
    g->addWidget(core::label(QStringLiteral("Konten-Suche:")), 0, 0, 1, 2);
    EdSuchKonto = core::edit(QStringLiteral("EdSuchKonto"), 20);
    EdSuchBez = core::edit(QStringLiteral("EdSuchBez"), 80);
    EdSuchAuto = core::edit(QStringLiteral("EdSuchAuto"), 20);
    EdSuchSammel = core::edit(QStringLiteral("EdSuchSammel"), 20);
    core::addFeld(g, 1, 0, QStringLiteral("Konto:"), EdSuchKonto);
    core::addFeld(g, 2, 0, QStringLiteral("Bezeichnung:"), EdSuchBez);
    core::addFeld(g, 3, 0, QStringLiteral("AUTO-Konto:"), EdSuchAuto);
    core::addFeld(g, 4, 0, QStringLiteral("Sammel-Konto:"), EdSuchSammel);
    auto* ok = core::knopf(QStringLiteral("BtnSucheOk"), QStringLiteral("&OK"));
    auto* ab = core::knopf(QStringLiteral("BtnSucheAbbrechen"), QStringLiteral("&Abbrechen"));
    g->addWidget(ok, 5, 0);
    g->addWidget(ab, 5, 1);
    g->setRowStretch(6, 1);
    // The list narrows with each typed character. The filter is built anew from all four fields,
    // in the member order of KontoFilter, so the conditions apply together.
    for (QLineEdit* e : {EdSuchKonto, EdSuchBez, EdSuchAuto, EdSuchSammel})
        connect(e, &QLineEdit::textEdited, this, [this] {
            such_ = KontoFilter{CbNurVerwendbar->isChecked(), EdSuchKonto->text(), EdSuchBez->text(), EdSuchAuto->text(), EdSuchSammel->text()};
            ladeListe();
        });
    // clear() does not emit textEdited, so emptying the four fields starts no reload; whoever
    // calls this reloads once afterwards, when such_ is empty and the panel hidden.
    auto schliessen = [this] {
        for (QLineEdit* e : {EdSuchKonto, EdSuchBez, EdSuchAuto, EdSuchSammel}) e->clear();
        such_ = {};
        PnlSuche->hide();
    };
    connect(ok, &QPushButton::clicked, this, [this, schliessen] {
        // The hit is taken from the tree before ladeListe destroys the nodes. It is then turned
        // into an account number, because ladeListe positions by number and not by LfdNr.
        const qint64 gefunden = aktLfdNr();
        schliessen();
        const auto row = gefunden ? konten_.konto(gefunden) : std::nullopt;
        ladeListe(row ? row->str(QStringLiteral("Konto")) : QString());
    });
    connect(ab, &QPushButton::clicked, this, [this, schliessen] {
        schliessen();
        ladeListe(EdKonto->text());
    });
    return f;
}

// Rebuilds the tree under the current filters and selects the account with the number
// positionKonto, or the first top-level node if there is none. In view status the form follows the
// selection; in the other statuses the input in the form stays untouched, which lets nummerGetippt
// reload while the user types.
void TFrm_KontenVw::ladeListe(const QString& positionKonto) {
    KontoFilter f = such_;
    f.nurVerwendbar = CbNurVerwendbar->isChecked();
    const QString begriff = EdSuchbegriff->text().trimmed();
    // The search term counts only while the search panel is closed. A leading digit makes it a
    // number prefix, anything else a part of the name: "12" finds 1200, "bank" finds "Hausbank".
    if (!begriff.isEmpty() && PnlSuche->isHidden()) {
        if (begriff.at(0).isDigit()) f.konto = begriff;
        else f.bezeichnung = begriff;
    }
    db::Rows rows;
    // The rows are read before the tree is cleared, so a database error leaves the previous list
    // standing.
    try {
        rows = konten_.liste(f);
    } catch (const db::DbError& e) {
        core::zeigeSchreibFehler(core::WriteResult::failed(e));
        return;
    }
    laden_ = true;
    TreeKonten->clear();
    // Two passes are needed: first a node for each row, then the hanging in. A parent may come
    // later in the rows than its child and must already have its node by then.
    QHash<qint64, QTreeWidgetItem*> knoten;
    const QIcon ja = style()->standardIcon(QStyle::SP_DialogApplyButton), nein = style()->standardIcon(QStyle::SP_DialogCancelButton);
    for (const db::Row& r : rows) {
        auto* i = new QTreeWidgetItem({knotenText(r.toInt(QStringLiteral("KtoArt")), r.str(QStringLiteral("Konto")), r.str(QStringLiteral("KontoBez")))});
        i->setData(0, kLfdNrRolle, r.toLongLong(QStringLiteral("LfdNr")));
        i->setIcon(0, r.toInt(QStringLiteral("Verwendung")) == 1 ? ja : nein);
        i->setFlags(i->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        knoten.insert(r.toLongLong(QStringLiteral("LfdNr")), i);
    }
    // LfdNr to Gruppe of the listed rows; from this angezeigteEltern derives under which node each
    // account is shown.
    QHash<qint64, qint64> gruppen;
    for (const db::Row& r : rows) gruppen.insert(r.toLongLong(QStringLiteral("LfdNr")), r.toLongLong(QStringLiteral("Gruppe")));
    const QHash<qint64, qint64> angezeigt = core::angezeigteEltern(gruppen);
    QTreeWidgetItem* ziel = nullptr;
    for (const db::Row& r : rows) {
        const qint64 nr = r.toLongLong(QStringLiteral("LfdNr"));
        QTreeWidgetItem* i = knoten.value(nr);
        // an account whose parent the list does not show stands at the top; so do the accounts of a ring,
        // which would hang nowhere
        QTreeWidgetItem* eltern = knoten.value(angezeigt.value(nr));
        if (eltern) eltern->addChild(i);
        else TreeKonten->addTopLevelItem(i);
        // Blanks around the number and letter case do not matter, and the first match wins.
        if (!ziel && !positionKonto.trimmed().isEmpty() &&
            r.str(QStringLiteral("Konto")).trimmed().compare(positionKonto.trimmed(), Qt::CaseInsensitive) == 0)
            ziel = i;
    }
    // Nodes are sorted by their text, so by kind first and then by number as text: within one kind
    // 1000 stands before 200.
    TreeKonten->sortItems(0, Qt::AscendingOrder);
    TreeKonten->expandAll();
    // With an empty list this stays null, and the form is emptied below instead of filled.
    if (!ziel) ziel = TreeKonten->topLevelItem(0);
    TreeKonten->setCurrentItem(ziel);
    laden_ = false;
    // laden_ kept the selection handler quiet during the rebuild, so the form has to be filled
    // explicitly here.
    if (v_status == QLatin1Char('B')) {
        if (ziel) {
            if (const auto r = konten_.konto(knotenNr(ziel))) zeigeKonto(*r);
        } else {
            leereFelder();
        }
    }
    // Called last because the buttons depend on gezeigt_, which may just have changed.
    setzeStatus(v_status);
}

// Fills the form from a row and makes it the state that a later save is compared with. laden_ is a
// plain flag that ends as false here, so a caller that needs it set must set it again afterwards.
void TFrm_KontenVw::zeigeKonto(const db::Row& row) {
    laden_ = true;
    gezeigt_ = row.toLongLong(QStringLiteral("LfdNr"));
    gelesen_ = gelesenesKonto(row);
    const QString nr = row.str(QStringLiteral("Konto")).trimmed();
    // The usage is looked up anew for each display, as postings or parameters may have come to
    // name the account since.
    const KontoVerwendung v = konten_.verwendung(nr);
    LblVerwendung->setText(v.inVerwendung() ? inVerwendungText(nr) : QString());
    EdKonto->setText(row.str(QStringLiteral("Konto")));   // as stored: a blank typed away is a change
    CbVerwendbar->setChecked(row.toInt(QStringLiteral("Verwendung")) == 1);
    CbSammel->setChecked(row.str(QStringLiteral("SammelKZ")).trimmed() == QStringLiteral("S"));
    // The stored automatic account is shown only if its flag is set; otherwise the field stays
    // empty.
    const bool automatik = row.str(QStringLiteral("AutoKz")).trimmed() == QStringLiteral("1");
    CbAuto->setChecked(automatik);
    EdAutoKonto->setText(automatik ? row.str(QStringLiteral("AutoKonto")) : QString());
    // One column feeds two boxes: "1" ticks W, "2" ticks K, any other value leaves both empty.
    CbNKW->setChecked(row.str(QStringLiteral("NK")).trimmed() == QStringLiteral("1"));
    CbNKK->setChecked(row.str(QStringLiteral("NK")).trimmed() == QStringLiteral("2"));
    EdKontoBez->setText(row.str(QStringLiteral("KontoBez")));
    MBemerkung->setPlainText(row.str(QStringLiteral("Bemerkung")));
    const int art = row.toInt(QStringLiteral("KtoArt"));
    // A kind outside 1 to 4 selects the empty entry: 3 gives index 3, 7 gives index 0.
    CbKtoArt->setCurrentIndex(art >= 1 && art <= 4 ? art : 0);
    LblMandant->setText(QStringLiteral("Mandant: ") + row.str(QStringLiteral("Mandant")));
    LblLfdNr->setText(QString::number(gezeigt_));
    lblErst->setText(stempel(row, "ErstDat", "ErstKenn"));
    lblAend->setText(stempel(row, "AendDat", "AendKenn"));
    lblLoe->setText(stempel(row, "LoeDat", "LoeKenn"));
    // Must follow the filling of the bound fields, because what they show now is what counts as
    // unchanged when saving.
    bindung_.gelesen(gelesen_);
    b_modified = false;
    laden_ = false;
}

// Empties the form for a new account or an empty list. gezeigt_ becomes 0, which means no stored
// account is shown and switches off changing.
void TFrm_KontenVw::leereFelder() {
    laden_ = true;
    for (QLineEdit* e : {EdKonto, EdKontoBez, EdAutoKonto}) e->clear();
    MBemerkung->clear();
    bindung_.gelesen({});
    CbKtoArt->setCurrentIndex(0);
    for (QCheckBox* c : {CbVerwendbar, CbSammel, CbAuto, CbNKW, CbNKK}) c->setChecked(false);
    LblMandant->setText(QStringLiteral("Mandant: ") + dm_.GlMandant);
    LblVerwendung->clear();
    LblLfdNr->clear();
    gezeigt_ = 0;
    laden_ = false;
}

// Sets the status and derives from it which buttons and fields can be used. The account number can
// be typed only in N and K, so the number of an existing account cannot be edited. Changing
// v_status without this call leaves the widgets as they were, unless ladeListe follows, which ends
// with it.
void TFrm_KontenVw::setzeStatus(QChar s) {
    v_status = s;
    const bool b = s == QLatin1Char('B'), e = s == QLatin1Char('E'), neu = !b && !e;
    const bool gezeigt = gezeigt_ > 0;
    // GlZ1 grants both rights; otherwise GlZ4 is needed for creating and GlZ3 for changing.
    const bool anlegenRecht = dm_.GlZ1 == 1 || dm_.GlZ4 == 1, aendernRecht = dm_.GlZ1 == 1 || dm_.GlZ3 == 1;
    nav_.schliessen->setEnabled(b);
    nav_.suchen->setEnabled(b);
    for (QPushButton* m : nav_.moves()) m->setEnabled(b);
    nav_.anlegen->setEnabled((b || e) && anlegenRecht);
    nav_.aendern->setEnabled(b && gezeigt && aendernRecht);
    nav_.speichern->setEnabled(!b);
    // In view status cancelling remains possible while an account is shown; it then merely clears
    // the search term and reloads.
    nav_.abbruch->setEnabled(!b || gezeigt);
    // The usage is queried only in status E, since the left side of && is tested first.
    // Sub-accounts do not block deleting, because inVerwendung does not count them.
    BtnLoeschen->setEnabled(e && !konten_.verwendung(EdKonto->text()).inVerwendung());
    const char* text = b ? "INFO" : e ? "ÄNDERN" : s == QLatin1Char('K') ? "NAK" : "NEU";
    const char* farbe = b ? "black" : neu && s == QLatin1Char('N') ? "blue" : "green";
    PVStatus->setText(QString::fromUtf8(text));
    PVStatus->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QString::fromLatin1(farbe)));
    // texts read-only rather than disabled, so that a shown account stays readable
    core::nurLesen(EdKonto, !neu);
    for (QWidget* w : std::initializer_list<QWidget*>{EdKontoBez, MBemerkung}) core::nurLesen(w, b);
    // Same rule as in the handler of CbAuto; it is repeated because a change of status does not
    // toggle the box.
    core::nurLesen(EdAutoKonto, b || !CbAuto->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{CbKtoArt, CbVerwendbar, CbSammel, CbAuto, CbNKW, CbNKK}) w->setEnabled(!b);
    EdSuchbegriff->setEnabled(b);
}

// The account marked in the tree, or 0. For the account in the form use gezeigt_, since the two
// can differ while input is open.
qint64 TFrm_KontenVw::aktLfdNr() const { return knotenNr(TreeKonten->currentItem()); }

// Collects the form for KontenVw::speichern. Only status E passes an LfdNr; N and K pass 0 and so
// create an account. gruppe is left at 0, which puts a new account at the top level.
KontoEingabe TFrm_KontenVw::eingabe() const {
    KontoEingabe e;
    e.lfdNr = v_status == QLatin1Char('E') ? gezeigt_ : 0;
    // gelesen_ can still hold an account shown earlier. The comparison makes sure that the row as
    // read goes along only with the account it belongs to.
    if (e.lfdNr > 0 && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == e.lfdNr) {
        e.gelesen = gelesen_;
        e.wieBeimLesen = bindung_.wieBeimLesen();
    }
    e.konto = EdKonto->text();
    e.bezeichnung = EdKontoBez->text();
    e.bemerkung = core::memoText(MBemerkung);
    e.autoKonto = EdAutoKonto->text();
    e.ktoArt = CbKtoArt->currentIndex();
    e.verwendbar = CbVerwendbar->isChecked();
    e.sammel = CbSammel->isChecked();
    e.automatik = CbAuto->isChecked();
    e.nkW = CbNKW->isChecked();
    e.nkK = CbNKK->isChecked();
    return e;
}

// Returns true if the caller may leave the current input: nothing was open, it was saved, or the
// user did not want it saved. False means that saving did not succeed; the caller must then stop,
// so that the input remains.
bool TFrm_KontenVw::eingabeGesichert() {
    if (v_status == QLatin1Char('B')) return true;
    if (b_modified && MessageService::confirm(QStringLiteral("ACHTUNG:\r\n\r\nSollen die Eingaben zum Konto gespeichert werden?")))
        return speichern();
    b_modified = false;
    setzeStatus(QLatin1Char('B'));
    return true;
}

// Moves the selection without triggering knotenGewaehlt. If the account is not in the tree, the
// selection stays where it is.
void TFrm_KontenVw::markiere(qint64 lfdNr) {
    laden_ = true;
    for (QTreeWidgetItemIterator it(TreeKonten); *it; ++it)
        if (knotenNr(*it) == lfdNr) TreeKonten->setCurrentItem(*it);
    laden_ = false;
}

// Shows the account just selected, after settling open input. The target number is read first,
// because saving rebuilds the tree and moves the selection to the saved account.
void TFrm_KontenVw::knotenGewaehlt() {
    const qint64 nr = aktLfdNr();
    if (v_status != QLatin1Char('B') && nr != gezeigt_) {
        if (!eingabeGesichert()) {
            // The save did not succeed, so the mark goes back to the account that is still being
            // edited.
            markiere(gezeigt_);
            return;
        }
        // saving read the tree anew and marked the saved account
        markiere(nr);
    }
    if (nr <= 0) return;
    const auto row = konten_.konto(nr);
    if (!row) {
        MessageService::error(kSatzNichtLesbar);
        return;
    }
    zeigeKonto(*row);
    setzeStatus(v_status);
}

// Starts a new account, empty (N) or with the shown fields kept as a template (K). The number is
// cleared in both cases, since it has to be a new one.
void TFrm_KontenVw::anlegen() {
    if (!eingabeGesichert()) return;
    QChar s = QLatin1Char('N');
    // A copy is offered only if the form holds a name, that is, if there is something to copy.
    if (!EdKontoBez->text().trimmed().isEmpty() &&
        MessageService::confirm(QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll ein Neuaufbau aus Kopie durchgeführt werden?\r\n\r\n")))
        s = QLatin1Char('K');
    if (s == QLatin1Char('N')) leereFelder();
    laden_ = true;
    EdKonto->clear();
    LblVerwendung->clear();
    LblLfdNr->clear();
    laden_ = false;
    gezeigt_ = 0;
    // A copy counts as changed from the start, so leaving it asks about saving; an empty new
    // account does so only after the first entry.
    b_modified = s == QLatin1Char('K');
    setzeStatus(s);
    EdKonto->setFocus();
}

// A double click in the tree also leads here, past the enabling of the button, so status and right
// are tested again.
void TFrm_KontenVw::aendern() {
    if (v_status != QLatin1Char('B')) return;
    if (gezeigt_ <= 0) {
        MessageService::warning(QStringLiteral("ACHTUNG\r\n\r\nEs ist kein Datensatz zum Ändern selektiert!\r\n"
                                               "Wählen Sie das zum Ändern gewünschte Konto aus und klicken dieses an!"));
        return;
    }
    if (!(dm_.GlZ1 == 1 || dm_.GlZ3 == 1)) return;
    // The row is read again so that editing starts from the current stored state and not from the
    // one at the time of selection.
    if (const auto row = konten_.konto(gezeigt_)) zeigeKonto(*row);
    setzeStatus(QLatin1Char('E'));
    EdKontoBez->setFocus();
}

// Returns true when nothing is open or the save succeeded. After a refusal or an error the status
// and the input stay, so the user can correct and try again.
bool TFrm_KontenVw::speichern() {
    if (v_status == QLatin1Char('B')) return true;
    // Emptied by code, so no reload starts here; a remaining search term could otherwise hide the
    // saved account in the reload below.
    EdSuchbegriff->clear();
    const core::WriteResult r = konten_.speichern(eingabe());
    if (r.isRefused()) {
        MessageService::warning(r.message);
        if (r.field == QStringLiteral("Konto")) EdKonto->setFocus();
        else if (r.field == QStringLiteral("AutoKonto")) EdAutoKonto->setFocus();
        else EdKontoBez->setFocus();
        return false;
    }
    if (r.isFailed()) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nAufgrund eines Fehlers wurde der Datensatz NICHT gespeichert!\r\n\r\n") + r.message);
        return false;
    }
    const QString nr = EdKonto->text().trimmed().toUpper();
    b_modified = false;
    // Must be B before ladeListe, which fills the form with the stored row only in view status and
    // then sets the buttons.
    v_status = QLatin1Char('B');
    ladeListe(nr);
    if (gezeigt_ != r.key) {
        // the filter hides the saved account: the whole chart shows it
        const QSignalBlocker sperre(CbNurVerwendbar);
        // The signal is blocked because the toggled handler would load the list a second time.
        CbNurVerwendbar->setChecked(false);
        ladeListe(nr);
    }
    return true;
}

// Discards the input, asking only if something was changed, and shows the stored account again.
// For a new account gezeigt_ is 0, so the list opens on its first node.
void TFrm_KontenVw::abbruch() {
    EdSuchbegriff->clear();
    if (b_modified && !MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie eventuelle Eingaben zum Konto verwerfen?")))
        return;
    b_modified = false;
    const auto row = gezeigt_ ? konten_.konto(gezeigt_) : std::nullopt;
    v_status = QLatin1Char('B');
    ladeListe(row ? row->str(QStringLiteral("Konto")) : QString());
}

// Shared end of the three ways to delete; the question to the user has already been answered.
// Whatever the outcome, the window returns to view status and reads the tree anew, so it shows
// what is really stored.
void TFrm_KontenVw::loesche(qint64 lfdNr) {
    const core::WriteResult r = konten_.loeschen(lfdNr);
    if (r.isRefused()) MessageService::warning(r.message);
    else if (r.isFailed()) MessageService::error(r.message);
    b_modified = false;
    v_status = QLatin1Char('B');
    gezeigt_ = 0;
    ladeListe();
}

void TFrm_KontenVw::loeschenKnopf() {
    // the button deletes the account in the form, which a filter may have taken out of the tree
    if (gezeigt_ <= 0) {
        MessageService::information(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        return;
    }
    // Kept in a variable so that the account read, named in the question and deleted is the same
    // one.
    const qint64 nr = gezeigt_;
    const auto row = konten_.konto(nr);
    if (!row) {
        MessageService::error(kSatzNichtLesbar + QStringLiteral("\r\nDer Datensatz wird NICHT gelöscht."));
        return;
    }
    if (MessageService::confirmDestructive(loeschFrage(row->str(QStringLiteral("Konto")), row->str(QStringLiteral("KontoBez")))))
        loesche(nr);
}

// Deletes the account marked in the tree, unlike the button, which takes the one in the form. It
// does not test the status itself; menue disables the entry outside view status.
void TFrm_KontenVw::loeschenMenue() {
    const auto row = konten_.konto(aktLfdNr());
    if (!row) {
        MessageService::information(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        return;
    }
    if (MessageService::confirmDestructive(QStringLiteral("LÖSCHEN:\r\n\r\nSind Sie sich sicher, das Konto ") + row->str(QStringLiteral("Konto")).trimmed() +
                                           QStringLiteral("\r\n") + row->str(QStringLiteral("KontoBez")) + QStringLiteral("\r\n") +
                                           QStringLiteral(" endgültig Löschen zu wollen?")))
        loesche(aktLfdNr());
}

// The key can arrive in any status, so the test for view status is made here.
void TFrm_KontenVw::loeschenTaste() {
    QTreeWidgetItem* i = TreeKonten->currentItem();
    if (!i || v_status != QLatin1Char('B')) return;
    if (MessageService::confirmDestructive(QStringLiteral("Wollen Sie den selektierten Satz wirklich LÖSCHEN \"%1\"").arg(i->text(0))))
        loesche(knotenNr(i));
}

void TFrm_KontenVw::verwendbar() {
    if (!TreeKonten->currentItem()) {
        MessageService::information(QStringLiteral("Hinweis\r\n\r\nEs ist kein Konto eindeutig markiert!"));
        return;
    }
    const core::WriteResult r = konten_.verwendbarSetzen(aktLfdNr());
    if (!r.ok()) {
        MessageService::error(r.message);
        return;
    }
    const auto row = konten_.konto(aktLfdNr());
    ladeListe(row ? row->str(QStringLiteral("Konto")) : QString());
}

// The row is read first to keep its number for positioning. The reload also follows a failure, so
// the tree shows the stored position in either case.
void TFrm_KontenVw::hochstufen() {
    if (!TreeKonten->currentItem()) return;
    const auto row = konten_.konto(aktLfdNr());
    const core::WriteResult r = konten_.hochstufen(aktLfdNr());
    if (!r.ok()) MessageService::error(r.message);
    ladeListe(row ? row->str(QStringLiteral("Konto")) : QString());
}

// Receives the drop from KontenBaum and ignores it while input is open. As the tree itself moved
// nothing, the reload is what makes the new position visible; after a refusal it shows the old
// one.
void TFrm_KontenVw::verschieben(qint64 lfdNr, qint64 gruppe) {
    if (v_status != QLatin1Char('B') || lfdNr <= 0) return;
    const auto row = konten_.konto(lfdNr);
    const core::WriteResult r = konten_.verschieben(lfdNr, gruppe);
    if (r.isRefused()) MessageService::warning(r.message);
    else if (r.isFailed()) MessageService::error(r.message);
    ladeListe(row ? row->str(QStringLiteral("Konto")) : QString());
}

// Moves through the tree as displayed, from a node into its children and on to the next branch. At
// either end the target is null and the selection stays. Setting the current item runs
// knotenGewaehlt, which fills the form.
void TFrm_KontenVw::bewegen(core::Richtung r) {
    QTreeWidgetItem* akt = TreeKonten->currentItem();
    QTreeWidgetItem* ziel = nullptr;
    switch (r) {
    case core::Richtung::Erster: ziel = TreeKonten->topLevelItem(0); break;
    case core::Richtung::Zurueck: ziel = akt ? TreeKonten->itemAbove(akt) : nullptr; break;
    case core::Richtung::Vor: ziel = akt ? TreeKonten->itemBelow(akt) : nullptr; break;
    case core::Richtung::Letzter:
        // The iterator visits parents before children, so the last item seen is the lowest one,
        // sub-accounts included.
        for (QTreeWidgetItemIterator it(TreeKonten); *it; ++it) ziel = *it;
        break;
    }
    if (ziel) TreeKonten->setCurrentItem(ziel);
}

void TFrm_KontenVw::suchen() {
    if (PnlSuche->isVisible()) {
        PnlSuche->hide();
        return;
    }
    PnlSuche->show();
    EdSuchKonto->setFocus();
}

// The ALLE button can be clicked during input too; the test then keeps the list from being
// reloaded.
void TFrm_KontenVw::suchbegriff() {
    if (v_status != QLatin1Char('B')) return;
    ladeListe();
}

// While a new number is typed, the tree shows the accounts that begin with it: "12" leaves 1200
// and 1210. such_ is set for this one load and emptied again, so that later loads are not narrowed
// by it.
void TFrm_KontenVw::nummerGetippt() {
    if (v_status == QLatin1Char('B')) return;
    b_modified = true;
    such_ = KontoFilter{};
    such_.konto = EdKonto->text();
    ladeListe();
    such_ = KontoFilter{};
}

void TFrm_KontenVw::nummerVerlassen() {
    if (v_status == QLatin1Char('B') || EdKonto->text().trimmed().isEmpty()) return;
    // a number that exists already shows that account instead of a second one
    const auto row = konten_.kontoNr(EdKonto->text());
    if (!row) return;
    MessageService::information(QStringLiteral("Hinweis\r\n\r\nDas Konto ") + row->str(QStringLiteral("Konto")).trimmed() +
                                QStringLiteral(" ist bereits vorhanden und wird angezeigt."));
    // What was typed for the new account is dropped without a question; the status must be B so
    // that ladeListe puts the existing account into the form.
    b_modified = false;
    v_status = QLatin1Char('B');
    ladeListe(row->str(QStringLiteral("Konto")));
}

void TFrm_KontenVw::menue(const QPoint& p) {
    QMenu m(this);
    m.setObjectName(QStringLiteral("PopupKonten"));
    m.addAction(QStringLiteral("Aktualisieren"), this, [this] {
        // Stays on the account in the form, reading its number from the database by LfdNr.
        const auto row = gezeigt_ ? konten_.konto(gezeigt_) : std::nullopt;
        ladeListe(row ? row->str(QStringLiteral("Konto")) : QString());
    });
    m.addAction(QStringLiteral("&Hochstufen"), this, &TFrm_KontenVw::hochstufen);
    m.addAction(QStringLiteral("LÖSCHEN"), this, &TFrm_KontenVw::loeschenMenue);
    m.addAction(QStringLiteral("&Verwendbares Konto"), this, &TFrm_KontenVw::verwendbar);
    const bool b = v_status == QLatin1Char('B');
    // The entries for moving up, deleting and marking as usable do not test the status in their
    // own methods and depend on being disabled here.
    for (QAction* a : m.actions()) a->setEnabled(b);
    // The position arrives in viewport coordinates, so it is the viewport that maps it to the
    // screen.
    m.exec(TreeKonten->viewport()->mapToGlobal(p));
}

// Both the close button of the navigator and the Escape key end up here, so open input is asked
// about either way; an unsuccessful save keeps the window open.
void TFrm_KontenVw::reject() {
    // closing with open input asks as choosing another account does
    if (!eingabeGesichert()) return;
    QDialog::reject();
}

} // namespace accounting
