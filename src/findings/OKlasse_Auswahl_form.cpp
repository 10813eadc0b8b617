/*
 * Shows main classes beside their sub-classes and returns the chosen one as an OKlasseErgebnis. A
 * change of the search or of the main class reads the dependent list again. unterZuletzt_ records
 * which list was clicked last, and uebernehmen() uses it to decide between main class and
 * sub-class. The search text lives in the data module, so it outlasts the dialog.
 */
#include "findings/OKlasse_Auswahl_form.h"

#include "findings/Befund_Auswahl_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace findings {

TFrmOKlasse_Auswahl::TFrmOKlasse_Auswahl(core::TDataModule01& dm, int /*u_klfdnr*/, bool u_mitli, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), rules_(dm), mitli_(u_mitli) {
    setWindowTitle(QStringLiteral("... suchen ..."));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    EdSuch = core::edit(QStringLiteral("EdSuch"));
    BtnAlle = core::knopf(QStringLiteral("BtnAlle"), QStringLiteral("ALLE"));
    kopf->addWidget(core::label(QStringLiteral("Suchbegriff")));
    kopf->addWidget(EdSuch);
    kopf->addWidget(BtnAlle);
    layout->addLayout(kopf);
    auto* listen = new QHBoxLayout;
    DBCGrid_OKlasse = new QListWidget;
    DBCGrid_OKlasse->setObjectName(QStringLiteral("DBCGrid_OKlasse"));
    DBCGrid_UKlasse = new QListWidget;
    DBCGrid_UKlasse->setObjectName(QStringLiteral("DBCGrid_UKlasse"));
    listen->addWidget(DBCGrid_OKlasse);
    listen->addWidget(DBCGrid_UKlasse);
    layout->addLayout(listen, 1);
    EdHK = core::edit(QStringLiteral("EdHK"));
    EdUK = core::edit(QStringLiteral("EdUK"));
    EdHK->setReadOnly(true);
    EdUK->setReadOnly(true);
    auto* anzeige = new QHBoxLayout;
    anzeige->addWidget(EdHK);
    anzeige->addWidget(EdUK);
    layout->addLayout(anzeige);
    layout->addLayout(auswahlNavigator(BtnSchliessen, BtnUebernehmen));

    // Set before the connection exists, so the preset text does not start a query. The first load
    // is the direct call at the end, when all widgets are in place.
    EdSuch->setText(dm_.paths.sPreSelect0);
    connect(EdSuch, &QLineEdit::textChanged, this, [this](const QString& t) {
        dm_.paths.sPreSelect0 = t;
        leseHauptklassen();
        EdSuch->setCursorPosition(t.size());
    });
    // While alle_ is on, the search text stays in its field but is not used as a filter.
    connect(BtnAlle, &QPushButton::clicked, this, [this] {
        alle_ = !alle_;
        BtnAlle->setText(alle_ ? QStringLiteral("zur Klasse") : QStringLiteral("ALLE"));
        leseHauptklassen();
    });
    connect(DBCGrid_OKlasse, &QListWidget::currentRowChanged, this, [this] { hauptGewechselt(); });
    // A click here makes the main class the choice again, even if a sub-class was clicked before.
    connect(DBCGrid_OKlasse, &QListWidget::itemClicked, this, [this] {
        unterZuletzt_ = false;
        if (const db::Row* h = aktHaupt()) EdHK->setText(h->str(QStringLiteral("Klasse")));
    });
    // Until a sub-class has been clicked, moving through this list leaves EdUK alone, because the
    // main class is still the choice.
    connect(DBCGrid_UKlasse, &QListWidget::currentRowChanged, this, [this] {
        if (const db::Row* u = aktUnter(); u && unterZuletzt_) EdUK->setText(u->str(QStringLiteral("Klasse")));
    });
    connect(DBCGrid_UKlasse, &QListWidget::itemClicked, this, [this] {
        unterZuletzt_ = true;
        if (const db::Row* u = aktUnter()) EdUK->setText(u->str(QStringLiteral("Klasse")));
    });
    connect(DBCGrid_UKlasse, &QListWidget::itemDoubleClicked, this, [this] {
        unterZuletzt_ = true;
        uebernehmen();
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { uebernehmen(); });
    // The result is emptied so that the caller reads number 0, nothing chosen.
    connect(BtnSchliessen, &QPushButton::clicked, this, [this] {
        erg_ = {};
        reject();
    });
    leseHauptklassen();
    EdSuch->setFocus();
    core::TA_UnivScreen::Scale(this, 768);
}

// Argument 1 switches list mode on; missing arguments count as 0 and false. The result fields are
// copied out while the dialog still exists.
void TFrmOKlasse_Auswahl::registerWindow() {
    core::WindowRegistry::add(kOKlasseAuswahlWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrmOKlasse_Auswahl f(dm, args.value(0).toInt(), args.value(1).toBool(), parent);
        const int code = f.exec();
        return core::WindowResult{code, f.ergebnis().felder()};
    });
}

// A failed read leaves an empty list instead of the previous classes. hauptGewechselt() is called
// directly, so the name field and the sub-classes follow even when no main class is left.
void TFrmOKlasse_Auswahl::leseHauptklassen() {
    DBCGrid_UKlasse->hide();
    try {
        haupt_ = rules_.hauptklassen(dm_.paths.sPreSelect0, alle_);
    } catch (const db::DbError&) {
        haupt_.clear();
        platform::MessageService::error(kOKlassenLesefehler);
    }
    fuelleListe(DBCGrid_OKlasse, haupt_, QStringLiteral("Klasse"));
    hauptGewechselt();
}

// Without a main class the name and the sub-classes are emptied. After a read error unter_ is
// cleared as well, otherwise the sub-classes of the previous main class could be taken over with
// the new one. The right-hand list is visible only when it has rows.
void TFrmOKlasse_Auswahl::hauptGewechselt() {
    const db::Row* h = aktHaupt();
    EdHK->setText(h ? h->str(QStringLiteral("Klasse")) : QString());
    try {
        unter_ = h ? rules_.unterklassen(h->toInt(QStringLiteral("LfdNr"))) : db::Rows{};
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Unterklassen können nicht gelesen werden!"));
        unter_.clear();
    }
    fuelleListe(DBCGrid_UKlasse, unter_, QStringLiteral("Klasse"));
    DBCGrid_UKlasse->setVisible(!unter_.isEmpty());
}

const db::Row* TFrmOKlasse_Auswahl::aktHaupt() const { return zeileBei(DBCGrid_OKlasse, haupt_); }

const db::Row* TFrmOKlasse_Auswahl::aktUnter() const { return zeileBei(DBCGrid_UKlasse, unter_); }

// Without a main class the result is empty, yet the dialog closes as accepted, so callers have to
// check ueb_KlasseLfdnr for 0.
void TFrmOKlasse_Auswahl::uebernehmen() {
    const db::Row* h = aktHaupt();
    erg_ = h ? OKlasseAuswahl::uebernehmen(*h, unter_, aktUnter(), unterZuletzt_, mitli_) : OKlasseErgebnis{};
    accept();
}

// The shared key handling goes first; only keys it does not use reach QDialog, which closes the
// window on Escape.
void TFrmOKlasse_Auswahl::keyPressEvent(QKeyEvent* e) {
    if (!auswahlTaste(e, DBCGrid_OKlasse, [this] { uebernehmen(); })) QDialog::keyPressEvent(e);
}

} // namespace findings
