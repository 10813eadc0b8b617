/*
 * Shows the picker: classes on the left, entries of the current class on the right and the texts
 * of the current entry below. Control runs one way: leseKlassen fills the classes and calls
 * klasseGewechselt, which fills the entries and calls eintragGewechselt, which fills the text
 * fields. The lists are filled with signals blocked, so each step has to call the next itself. A
 * list and its rows in klassen_ or eintraege_ must have the same order, since zeileBei finds a row
 * by position alone. uebernehmen puts the choice into erg_, which registerWindow hands out after
 * exec.
 */
#include "findings/Befund_Auswahl_form.h"

#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace findings {

TFrmBefund_Auswahl::TFrmBefund_Auswahl(core::TDataModule01& dm, bool u_befund, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), rules_(dm, u_befund) {
    setWindowTitle(QStringLiteral("... suchen ..."));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    EdSuch = core::edit(QStringLiteral("EdSuch"));
    EdSuch->setText(dm_.paths.sPreSelect0);
    BtnAlle = core::knopf(QStringLiteral("BtnAlle"), QStringLiteral("ALLE"));
    BtnMehrzahl = core::knopf(QStringLiteral("BtnMehrzahl"), QStringLiteral("Mehrzahl"), QStringLiteral("Befund in Einzahl / Mehrzahl anzeigen"));
    BtnMehrzahl->setVisible(u_befund);
    kopf->addWidget(core::label(QStringLiteral("Suche:")));
    kopf->addWidget(EdSuch);
    kopf->addWidget(BtnAlle);
    kopf->addWidget(BtnMehrzahl);
    layout->addLayout(kopf);
    auto* listen = new QHBoxLayout;
    DBCGrid_Klasse = new QListWidget;
    DBCGrid_Klasse->setObjectName(QStringLiteral("DBCGrid_Klasse"));
    DBCGrid_Befunde = new QListWidget;
    DBCGrid_Befunde->setObjectName(QStringLiteral("DBCGrid_Befunde"));
    listen->addWidget(DBCGrid_Klasse, 1);
    listen->addWidget(DBCGrid_Befunde, 2);
    layout->addLayout(listen, 1);
    EdKT = core::edit(QStringLiteral("EdKT"));
    EdKT->setReadOnly(true);
    MLT = new QPlainTextEdit;
    MLT->setObjectName(QStringLiteral("MLT"));
    MLT->setReadOnly(true);
    MLT->setMaximumHeight(90);
    layout->addWidget(EdKT);
    layout->addWidget(MLT);
    layout->addLayout(auswahlNavigator(BtnSchliessen, BtnUebernehmen));

    // Typing only stores the text; the class list is read again when BtnAlle is clicked, and the
    // text filters it while alle_ is off.
    connect(EdSuch, &QLineEdit::textEdited, this, [this](const QString& t) { dm_.paths.sPreSelect0 = t; });
    connect(BtnAlle, &QPushButton::clicked, this, [this] {
        // Flipped first, because both the caption and leseKlassen use the new value. The caption
        // names what the next click will do.
        alle_ = !alle_;
        BtnAlle->setText(alle_ ? QStringLiteral("zur Klasse") : QStringLiteral("ALLE"));
        leseKlassen();
    });
    connect(BtnMehrzahl, &QPushButton::clicked, this, [this] {
        plural_ = !plural_;
        eintragGewechselt();
        if (const db::Row* e = aktEintrag()) {
            const BefundTexte t = befundTexte(*e, plural_);
            erg_.ueb_BefundKText = t.kurz;
            erg_.ueb_BefundLText = t.lang;
        }
    });
    connect(DBCGrid_Klasse, &QListWidget::currentRowChanged, this, [this] { klasseGewechselt(); });
    connect(DBCGrid_Klasse, &QListWidget::itemClicked, this, [this] {
        // Set on the click, not on the row change: clicking the class that is already current
        // emits no currentRowChanged, and moving by key leaves the flag alone.
        klasseZuletzt_ = true;
        if (const db::Row* k = aktKlasse()) MLT->setPlainText(k->str(QStringLiteral("ObjektKlasse")));
    });
    connect(DBCGrid_Befunde, &QListWidget::currentRowChanged, this, [this] { eintragGewechselt(); });
    connect(DBCGrid_Befunde, &QListWidget::itemClicked, this, [this] {
        klasseZuletzt_ = false;
        if (const db::Row* e = aktEintrag()) MLT->setPlainText(e->str(QStringLiteral("ObjektBezeichnung")));
    });
    connect(DBCGrid_Befunde, &QListWidget::itemDoubleClicked, this, [this] { uebernehmen(); });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { uebernehmen(); });
    connect(BtnSchliessen, &QPushButton::clicked, this, [this] {
        // Emptied before closing, because registerWindow returns the fields of erg_ whatever the
        // result code is.
        erg_ = {};
        reject();
    });
    leseKlassen();
    core::TA_UnivScreen::Scale(this, 768);
}

void TFrmBefund_Auswahl::registerWindow() {
    core::WindowRegistry::add(kBefundAuswahlWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        // A missing argument gives an invalid QVariant and therefore false, which means class
        // mode.
        TFrmBefund_Auswahl f(dm, args.value(0).toBool(), parent);
        const int code = f.exec();
        return core::WindowResult{code, f.ergebnis().felder()};
    });
}

void TFrmBefund_Auswahl::leseKlassen() {
    try {
        klassen_ = rules_.klassen(EdSuch->text().isEmpty() ? QString() : dm_.paths.sPreSelect0, alle_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Objektklassen können nicht gelesen werden!"));
        // With no rows left, the calls below also empty the entry list and the text fields, so
        // nothing old stays on show after the message.
        klassen_.clear();
    }
    fuelleListe(DBCGrid_Klasse, klassen_, QStringLiteral("ObjektKlasse"));
    // fuelleListe suppresses currentRowChanged, so without this call the entries would still
    // belong to the previous class.
    klasseGewechselt();
    DBCGrid_Klasse->setFocus();
}

void TFrmBefund_Auswahl::klasseGewechselt() {
    const db::Row* k = aktKlasse();
    try {
        eintraege_ = k ? rules_.eintraege(k->str(QStringLiteral("ObjektKlasse"))) : db::Rows{};
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Befunde der Objektklasse können nicht gelesen werden!"));
        eintraege_.clear();
    }
    fuelleListe(DBCGrid_Befunde, eintraege_, QStringLiteral("ObjektBezeichnung"));
    eintragGewechselt();
}

void TFrmBefund_Auswahl::eintragGewechselt() {
    const db::Row* e = aktEintrag();
    if (!e) {
        EdKT->clear();
        MLT->clear();
        return;
    }
    if (rules_.befundModus()) {
        const BefundTexte t = befundTexte(*e, plural_);
        EdKT->setText(t.kurz);
        MLT->setPlainText(t.lang);
    } else {
        EdKT->setText(e->str(QStringLiteral("ObjektKlasse")));
        MLT->setPlainText(e->str(QStringLiteral("ObjektBezeichnung")));
    }
}

const db::Row* TFrmBefund_Auswahl::aktKlasse() const { return zeileBei(DBCGrid_Klasse, klassen_); }

const db::Row* TFrmBefund_Auswahl::aktEintrag() const { return zeileBei(DBCGrid_Befunde, eintraege_); }

void TFrmBefund_Auswahl::uebernehmen() {
    const db::Row* e = aktEintrag();
    // Switches plural_ off when the template has no plural wording, so that it matches the text
    // really taken over.
    if (rules_.befundModus() && e && plural_) plural_ = befundTexte(*e, true).plural;
    erg_ = rules_.uebernehmen(aktKlasse(), e, plural_, klasseZuletzt_);
    accept();
}

// Creates the two buttons and writes them through the references, so it must run before they are
// connected. The layout returned has no parent and has to be added to one.
QHBoxLayout* auswahlNavigator(QPushButton*& schliessen, QPushButton*& uebernehmen, const QList<QPushButton*>& extra) {
    auto* nav = new QHBoxLayout;
    schliessen = core::knopf(QStringLiteral("wwDBNav1Close"), QStringLiteral("Schließen"));
    uebernehmen = core::knopf(QStringLiteral("wwDBNav1Post"), QStringLiteral("Übernehmen"));
    nav->addWidget(schliessen);
    nav->addWidget(uebernehmen);
    for (QPushButton* b : extra) nav->addWidget(b);
    nav->addStretch();
    return nav;
}

const db::Row* zeileBei(const QListWidget* liste, const db::Rows& rows) {
    const int i = liste->currentRow();
    return i >= 0 && i < rows.size() ? &rows.at(i) : nullptr;
}

void fuelleListe(QListWidget* liste, const db::Rows& rows, const QString& spalte) {
    // Keeps handlers from running on a half-filled list while the old rows go and the new ones
    // come. The caller must run its change handler itself afterwards.
    const QSignalBlocker b(liste);
    liste->clear();
    for (const db::Row& r : rows) liste->addItem(r.str(spalte));
    liste->setCurrentRow(rows.isEmpty() ? -1 : 0);
}

bool auswahlTaste(QKeyEvent* e, QListWidget* klassen, const std::function<void()>& uebernehmen) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Taking the key here keeps Return away from QDialog, which would press its default button
        // instead.
        uebernehmen();
        return true;
    }
    if (e->text() != QLatin1String("&") && e->text() != QLatin1String("(")) return false;
    // From row 2 of five, "&" leads to 1 and "(" to 3. From row 0, "&" gives -1: the row stays,
    // yet the key still counts as taken. setCurrentRow emits currentRowChanged, so the entries
    // follow.
    const int i = klassen->currentRow() + (e->text() == QLatin1String("&") ? -1 : 1);
    if (i >= 0 && i < klassen->count()) klassen->setCurrentRow(i);
    return true;
}

void TFrmBefund_Auswahl::keyPressEvent(QKeyEvent* e) {
    // Keys not taken must go on to QDialog, or Escape would no longer close the window.
    if (!auswahlTaste(e, DBCGrid_Klasse, [this] { uebernehmen(); })) QDialog::keyPressEvent(e);
}

} // namespace findings
