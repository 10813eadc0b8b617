/*
 * Shows a customer's installation entries in a dialog with an editable grid. The constructor
 * builds the controls, has the rules make sure the table exists and only then loads the rows; if
 * that check fails, the window registry returns without showing the dialog. An edit runs from the
 * delegate's length limit through VpnModell::setData to VPNVw::aendern, and the row is then read
 * again. Creating a set goes through anlegen, which reloads the whole list.
 */
#include "contacts/Vako_Install_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace contacts {

using platform::MessageService;

// The customer's rows as the grid shows them; a changed cell is written at once through the rules.
class VpnModell : public core::GridModel {
public:
    // The columns are taken from vpnSpalten in its order, so a column index in this model can be
    // used directly as a position in that list. flags, setData and the delegate rely on this.
    VpnModell(db::Connection& c, VPNVw& rules, QObject* parent) : core::GridModel(c, parent), rules_(rules) {
        QList<core::GridColumn> spalten;
        for (const QString& s : vpnSpalten()) {
            const core::GridFormat f = s == QLatin1String("ErstDat")        ? core::GridFormat::DateTime
                                       : s.startsWith(QLatin1String("Guelt")) ? core::GridFormat::Date
                                                                              : core::GridFormat::Text;
            spalten.append({s, s, 10, f});
        }
        setColumns(spalten);
    }

    QVariant data(const QModelIndex& i, int role) const override {
        // The editor starts with the text the cell displays. setData compares against the same
        // text, so a date is typed and compared in its displayed form.
        if (role == Qt::EditRole) return core::GridModel::data(i, Qt::DisplayRole);
        return core::GridModel::data(i, role);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = core::GridModel::flags(i);
        // The right is asked on each call and not stored, so a changed right takes effect without
        // rebuilding the model. Columns that may not change stay selectable as the base class
        // allows, but get no editor.
        if (i.isValid() && rules_.darfAendern() && vpnSpalteAenderbar(vpnSpalten().at(i.column()))) f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& i, const QVariant& value, int role) override {
        if (!i.isValid() || role != Qt::EditRole) return false;
        const QString spalte = vpnSpalten().at(i.column());
        const QString neu = value.toString();
        // Closing an editor without a change ends here, so it causes neither a write nor a
        // conflict check.
        if (neu == data(i, Qt::EditRole).toString()) return false;
        // The row is handed over as the grid last read it, before the refresh, because the rules
        // need the old values to notice a change made elsewhere in the meantime.
        const core::WriteResult r = rules_.aendern(row(i.row()).toLongLong(QStringLiteral("LfdNr")), spalte, neu,
                                                      gelesenerVpnEintrag(row(i.row())));
        // a refused date has shown its box; a value changed meanwhile says so
        if (!r.ok() && !r.message.isEmpty()) MessageService::error(r.message);
        if (!r.ok()) return false;
        QString fehler;
        // Reading the row again shows what was really stored, such as a shortened text. If this
        // reading fails, the result is still true, because the value has already been written.
        refresh(i.row(), &fehler);
        if (!fehler.isEmpty()) MessageService::error(fehler);
        return true;
    }

private:
    VPNVw& rules_;
};

namespace {
// Text cells take no more than their column holds.
class LaengenDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A width of 0 marks a date, which gets 10 characters, the length of "dd.mm.yyyy". Kapitel, by
    // contrast, gets 30. Editors that are not line edits are left as they are.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
        const int breite = vpnSpaltenBreite(vpnSpalten().value(i.column()));
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(breite > 0 ? breite : 10);
        return w;
    }
};
} // namespace

TFrm_VPNVw::TFrm_VPNVw(core::TDataModule01& dm, int u_lfdnr_vako001, const QString& u_kunde, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), rules_(dm, u_lfdnr_vako001), kunde_(u_kunde) {
    setObjectName(QStringLiteral("TFrm_VPNVw"));
    setWindowTitle(QStringLiteral("JYM-GmbH                                VPN-Verwaltung"));
    // The controls must exist before the texts below are set, and buildUi itself already needs
    // rules_ for the button state and the model.
    buildUi();
    EdKunde->setText(u_kunde);
    EdLfdNr->setText(QString::number(u_lfdnr_vako001));
    lblKopf->setText(u_kunde);
    resize(1010, 640);
    core::TA_UnivScreen::Scale(this, 768);
    // The window takes the screen's width but keeps the height from the scaling above, so this has
    // to follow it. On an area 1920 wide starting at 0, it becomes 1910 wide and sits at 5.
    if (const QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        resize(r.width() - 10, height());
        move(r.left() + 5, r.top());
    }
    // A constructor cannot return a result, so the failure is kept in a flag that the caller must
    // ask for before exec. The rows are not read in that case.
    if (!rules_.oeffnen()) {
        startFehlgeschlagen_ = true;
        setResult(QDialog::Rejected);
        return;
    }
    lesen();
}

TFrm_VPNVw::~TFrm_VPNVw() = default;

void TFrm_VPNVw::registerWindow() {
    // The arguments are the customer's number and then the name; missing ones become 0 and an
    // empty text. The result 2 marks a failed start and differs from Rejected (0) and Accepted
    // (1), the usual results of exec.
    core::WindowRegistry::add(QStringLiteral("TFrm_VPNVw"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_VPNVw f(dm, args.value(0).toInt(), args.value(1).toString(), parent);
        if (f.startFehlgeschlagen()) return 2;
        return f.exec();
    });
}

void TFrm_VPNVw::buildUi() {
    auto* main = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    lblKopf = new QLabel;
    lblKopf->setObjectName(QStringLiteral("lblKopf"));
    QFont f = lblKopf->font();
    f.setBold(true);
    lblKopf->setFont(f);
    PStatus = new QLabel(QStringLiteral("INFO"));
    PStatus->setObjectName(QStringLiteral("PStatus"));
    PStatus->setMinimumWidth(80);
    PStatus->setAlignment(Qt::AlignCenter);
    PStatus->setStyleSheet(QStringLiteral("background: rgb(234,232,227); color: black;"));
    kopf->addWidget(lblKopf, 1);
    kopf->addWidget(PStatus);
    main->addLayout(kopf);

    auto* nav = new QHBoxLayout;
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"));
    BtnAnlegen = core::knopf(QStringLiteral("BtnAnlegen"), QStringLiteral("Anlegen"));
    BtnDrucken = core::knopf(QStringLiteral("BtnDrucken"), QStringLiteral("Drucken"));
    for (QPushButton* b : {BtnSchliessen, BtnAnlegen, BtnDrucken}) nav->addWidget(b);
    nav->addStretch();
    main->addLayout(nav);
    connect(BtnSchliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAnlegen, &QPushButton::clicked, this, [this] { anlegen(); });
    // The state is set once while building; anlegen asks for the right again when the button is
    // clicked.
    BtnAnlegen->setEnabled(rules_.darfAnlegen());

    auto* felder = new QGridLayout;
    EdKunde = new QLineEdit;
    EdKunde->setObjectName(QStringLiteral("EdKunde"));
    EdLfdNr = new QLineEdit;
    EdLfdNr->setObjectName(QStringLiteral("EdLfdNr"));
    for (QLineEdit* e : {EdKunde, EdLfdNr}) {
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: rgb(245,245,245);"));
    }
    EdLfdNr->setMaximumWidth(100);
    felder->addWidget(new QLabel(QStringLiteral("Kunde")), 0, 0);
    felder->addWidget(EdKunde, 0, 1);
    felder->addWidget(new QLabel(QStringLiteral("Interner Ident")), 0, 2);
    felder->addWidget(EdLfdNr, 0, 3);
    felder->setColumnStretch(1, 1);
    main->addLayout(felder);

    auto* reiter = new QTabWidget;
    reiter->setObjectName(QStringLiteral("PageControl"));
    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    modell_ = new VpnModell(dm_.db(), rules_, this);
    // The model has to be set before the column widths below, since the header has no sections to
    // size without it.
    Grid->setModel(modell_);
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    Grid->setItemDelegate(new LaengenDelegate(Grid));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // wide enough for each heading and a date; the key gets room for most names, the value the rest
    const QFontMetrics fm = Grid->fontMetrics();
    // The last column is left out because it stretches over the remaining space. The others get
    // the wider of heading and sample text plus 20 pixels, so GueltVon has room for "00.00.0000"
    // even where its heading is narrower.
    for (int i = 0; i + 1 < vpnSpalten().size(); ++i) {
        const QString& s = vpnSpalten().at(i);
        const QString muster = s == QLatin1String("ErstDat") ? QStringLiteral("00.00.0000 00:00")
                               : s.startsWith(QLatin1String("Guelt")) ? QStringLiteral("00.00.0000")
                               : s == QLatin1String("Kapitel")        ? QStringLiteral("[Directories]")
                                                                      : s;
        Grid->setColumnWidth(i, std::max(fm.horizontalAdvance(s), fm.horizontalAdvance(muster)) + 20);
    }
    // Replaces the width the loop gave this column, so it must come after the loop.
    Grid->setColumnWidth(int(vpnSpalten().indexOf(QStringLiteral("Bezeichnung"))), 25 * fm.averageCharWidth());
    reiter->addTab(Grid, QStringLiteral("Liste"));
    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("TabDetail"));
    reiter->addTab(detail, QStringLiteral("Detaildaten"));
    main->addWidget(reiter, 1);
}

// Runs the query afresh, at the start and after each attempt to create a set. A failure is
// reported, and the window stays open.
void TFrm_VPNVw::lesen() {
    QString fehler;
    if (!modell_->setQuery(rules_.abfrage(), &fehler)) MessageService::error(fehler);
}

void TFrm_VPNVw::anlegen() {
    // Without the right the question is not even asked, because the second test is then skipped.
    if (!rules_.darfAnlegen() || !MessageService::confirm(vpnAnlegenFrage(kunde_))) return;
    const VpnAnlegenErgebnis r = rules_.anlegen();
    if (!r.ok()) MessageService::error(r.message);
    // The list is read again after a failure too, so the grid shows the state of the table in
    // either case.
    lesen();
}

} // namespace contacts
