/*
 * Drives the XML export dialog from a date range to a written file. Showing the window runs
 * Vorlauf, which resets the fields and calls pruefungenLesen to fill the left tree from
 * pruefungen_. Choosing an inspection there runs SPP_Daten, which sets akt_spp and lists that
 * playground's objects and findings on the right. BtnExportClick turns either the whole list or
 * akt_spp into playground numbers and hands them to xmlExport with the same period. The left
 * tree's items hold an index into pruefungen_, so list and tree have to be refilled together.
 */
#include "exports/SPP_XMLOut_form.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "exports/SPP_XMLOut.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace exports {

using platform::MessageService;

namespace {
const QString kZeitraumFalsch = QStringLiteral("Hinweis:\r\n\r\nDas Datum „von“ liegt nach dem Datum „bis“.\r\nBitte den Zeitraum berichtigen.");

QDateEdit* datumsFeld(const char* name) {
    auto* d = new QDateEdit;
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}
} // namespace

TFrm_SPP_XMLOut::TFrm_SPP_XMLOut(core::TDataModule01& dm, int SPP_Nr, QWidget* parent) : QDialog(parent), dm_(dm), akt_spp(SPP_Nr) {
    setObjectName(QStringLiteral("TFrm_SPP_XMLOut"));
    setWindowTitle(QStringLiteral("VAKO    SPP-Daten-Export"));
    auto* top = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    DTP_Von = datumsFeld("DTP_Von");
    DTP_Bis = datumsFeld("DTP_Bis");
    core::addFeld(kopf, 0, 0, QStringLiteral("von"), DTP_Von);
    core::addFeld(kopf, 0, 2, QStringLiteral("bis   (einschliesslich)"), DTP_Bis);
    CBAlle = core::box(QStringLiteral("CBAlle"), QStringLiteral("Alle Objekte zum angegebenen Datum"));
    kopf->addWidget(CBAlle, 1, 0, 1, 4);
    top->addLayout(kopf);

    auto* mitte = new QHBoxLayout;
    dxDBTreeView2 = new QTreeWidget(this);
    dxDBTreeView2->setObjectName(QStringLiteral("dxDBTreeView2"));
    dxDBTreeView2->setHeaderLabel(QStringLiteral("Prüfungen"));
    // Sorting may place an item elsewhere than its insertion order, which is why pruefungenLesen
    // stores the row index in the item instead of relying on its position.
    dxDBTreeView2->setSortingEnabled(true);
    dxDBTreeView2->sortByColumn(0, Qt::AscendingOrder);
    mitte->addWidget(dxDBTreeView2, 1);
    auto* rechts = new QVBoxLayout;
    auto* platz = new QGridLayout;
    LblNr = core::label(QString(), QStringLiteral("LblNr"));
    LblBezeichnung = core::label(QString(), QStringLiteral("LblBezeichnung"));
    LblStandort = core::label(QString(), QStringLiteral("LblStandort"));
    LblIdNr = core::label(QString(), QStringLiteral("LblIdNr"));
    core::addFeld(platz, 0, 0, QStringLiteral("Nr."), LblNr);
    core::addFeld(platz, 0, 2, QStringLiteral("Ident-Nr."), LblIdNr);
    core::addFeld(platz, 1, 0, QStringLiteral("Bezeichnung"), LblBezeichnung, 3);
    core::addFeld(platz, 2, 0, QStringLiteral("Standort"), LblStandort, 3);
    rechts->addLayout(platz);
    auto* objekte = new QHBoxLayout;
    objekte->addWidget(core::label(QStringLiteral("Objekte")));
    lblanzObj = core::label(QString(), QStringLiteral("lblanzObj"));
    objekte->addWidget(lblanzObj);
    objekte->addStretch();
    rechts->addLayout(objekte);
    dxDBTreeView1 = new QTreeWidget(this);
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->setHeaderLabel(QStringLiteral("Objekte und Befunde"));
    rechts->addWidget(dxDBTreeView1, 1);
    mitte->addLayout(rechts, 2);
    top->addLayout(mitte, 1);

    auto* datei = new QGridLayout;
    LblOrdner = core::label(QString(), QStringLiteral("LblOrdner"));
    LblDatei = core::label(QString(), QStringLiteral("LblDatei"));
    datei->addWidget(core::label(QStringLiteral("Exportdatei-Name / Verzeichnis:")), 0, 0);
    datei->addWidget(LblOrdner, 0, 1);
    datei->addWidget(LblDatei, 1, 1);
    top->addLayout(datei);
    auto* hb = new QHBoxLayout;
    BtnExport = core::knopf(QStringLiteral("BtnExport"), QStringLiteral("&Start DatenExport"), QStringLiteral("Datenexport starten, Datei erstellen"));
    BtnBeenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("&Beenden"));
    hb->addWidget(BtnExport);
    hb->addStretch();
    hb->addWidget(BtnBeenden);
    top->addLayout(hb);

    connect(BtnExport, &QPushButton::clicked, this, &TFrm_SPP_XMLOut::BtnExportClick);
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals are needed: itemClicked covers a click on the item that is already current,
    // such as the one pruefungenLesen presets, and currentItemChanged covers moving with the
    // keyboard. A click on another item fires both, so SPP_Daten has to stay repeatable.
    connect(dxDBTreeView2, &QTreeWidget::itemClicked, this, &TFrm_SPP_XMLOut::SPP_Daten);
    connect(dxDBTreeView2, &QTreeWidget::currentItemChanged, this, &TFrm_SPP_XMLOut::SPP_Daten);
    connect(CBAlle, &QCheckBox::toggled, this, [](bool an) {
        if (an) MessageService::warning(kXmlHinweisAlle);
    });
    // typed or picked in the calendar (whose popup holds the focus then); the program's own settings
    // are made with the signals blocked
    for (QDateEdit* d : {DTP_Von, DTP_Bis}) {
        connect(d, &QDateEdit::dateChanged, this, &TFrm_SPP_XMLOut::pruefungenLesen);
        // said once the field is left, not at each key while a date is typed
        connect(d, &QDateEdit::editingFinished, this, &TFrm_SPP_XMLOut::zeitraumGut);
    }
    resize(1000, 650);
}

void TFrm_SPP_XMLOut::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_XMLOut"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        // A missing argument reads as 0, so no playground is preset. The dialog lives on the stack
        // and runs modally; it is gone once the result code is returned.
        TFrm_SPP_XMLOut f(dm, args.value(0).toInt(), parent);
        return f.exec();
    });
}

void TFrm_SPP_XMLOut::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; a reset then would throw away the user's dates and choice.
    if (!e->spontaneous()) Vorlauf();
}

void TFrm_SPP_XMLOut::Vorlauf() {
    for (QLabel* l : {LblNr, LblBezeichnung, LblStandort, LblIdNr, LblOrdner, LblDatei, lblanzObj}) l->clear();
    {
        // Blocked so the toggle does not show the notice as well; the call below shows it once,
        // whether or not the box was ticked before.
        const QSignalBlocker b(CBAlle);
        CBAlle->setChecked(true);
    }
    MessageService::warning(kXmlHinweisAlle);
    // Both blockers live to the end of the method. Without them each changed date would run
    // pruefungenLesen, the first time with a new start and an old end; one explicit call follows
    // instead.
    const QSignalBlocker b1(DTP_Von), b2(DTP_Bis);
    DTP_Von->setDate(QDate::currentDate());
    DTP_Bis->setDate(QDate::currentDate());
    dxDBTreeView1->clear();
    dxDBTreeView1->hide();
    // nothing goes out before an inspection is chosen
    BtnExport->setEnabled(false);
    pruefungenLesen();
}

void TFrm_SPP_XMLOut::pruefungenLesen() {
    // Keeps SPP_Daten from running while the tree is rebuilt and when the first item is made
    // current below, so the details on the right wait for the user's choice.
    const QSignalBlocker b(dxDBTreeView2);
    dxDBTreeView2->clear();
    try {
        pruefungen_ = xmlPruefungen(dm_, DTP_Von->date(), DTP_Bis->date());
    } catch (const db::DbError& e) {
        // A failed read leaves an empty list, not the rows of the previous period, so the list
        // still matches the emptied tree.
        pruefungen_.clear();
        MessageService::error(QStringLiteral("Fehler:\r\n\r\nDie Prüfungen konnten nicht gelesen werden.\r\n") + e.message());
    }
    for (int i = 0; i < pruefungen_.size(); ++i) {
        const db::Row& r = pruefungen_.at(i);
        auto* it = new QTreeWidgetItem(dxDBTreeView2, {QString::number(r.toInt(QStringLiteral("LfdNr"))) + QStringLiteral(":  ") +
                                                       r.str(QStringLiteral("TreeTitle"))});
        // The index into pruefungen_ that SPP_Daten reads back; it holds only until the next read.
        it->setData(0, Qt::UserRole, i);
    }
    if (dxDBTreeView2->topLevelItemCount() > 0) dxDBTreeView2->setCurrentItem(dxDBTreeView2->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

void TFrm_SPP_XMLOut::SPP_Daten() {
    QTreeWidgetItem* it = dxDBTreeView2->currentItem();
    if (!it) return;
    const db::Row& r = pruefungen_.at(it->data(0, Qt::UserRole).toInt());
    akt_spp = r.toInt(QStringLiteral("objnr"));
    if (!CBAlle->isChecked()) BtnExport->setEnabled(true);
    LblNr->setText(QString::number(akt_spp));
    const int o = r.indexOf(QStringLiteral("ObjektBezeichnung"));
    LblBezeichnung->setText(r.value(o).toString());
    LblStandort->setText(r.str(QStringLiteral("ObjektStandort")));
    LblIdNr->setText(r.str(QStringLiteral("ObjektIdNr")));
    dxDBTreeView1->clear();
    // Without a positive playground number nothing is queried and the right tree is hidden.
    if (akt_spp <= 0) {
        dxDBTreeView1->hide();
        return;
    }
    db::Rows zeilen;
    try {
        zeilen = xmlObjekte(dm_, {akt_spp}, DTP_Von->date(), DTP_Bis->date());
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\nDie Objekte konnten nicht gelesen werden.\r\n") + e.message());
    }
    // Rows come one per object and finding. A new parent node starts when LfdNr differs from the
    // row before: numbers 5, 5, 7 give two nodes, the first with two findings under it. After a
    // failed read there are no rows and the tree is shown empty.
    QTreeWidgetItem* objekt = nullptr;
    int nr = -1;
    for (const db::Row& z : zeilen) {
        if (z.toInt(QStringLiteral("LfdNr")) != nr) {
            nr = z.toInt(QStringLiteral("LfdNr"));
            objekt = new QTreeWidgetItem(dxDBTreeView1, {QString::number(nr) + QStringLiteral(":  ") + z.str(QStringLiteral("TreeTitle"))});
        }
        new QTreeWidgetItem(objekt, {platform::dateText(z.date(QStringLiteral("Prf_Datum"))) + QStringLiteral("  FK ") +
                                     QString::number(z.toInt(QStringLiteral("Fehlerklasse"))) + QStringLiteral("  ") +
                                     z.str(QStringLiteral("Kurztext"))});
    }
    lblanzObj->setText(QString::number(zeilen.size()));
    dxDBTreeView1->expandAll();
    dxDBTreeView1->show();
}

// Equal dates pass, since the end day counts in full: 15.03. to 15.03. is a period of one day,
// while 16.03. to 15.03. brings the warning. Called when a date field is left and again before the
// export.
bool TFrm_SPP_XMLOut::zeitraumGut() {
    if (DTP_Von->date() <= DTP_Bis->date()) return true;
    MessageService::warning(kZeitraumFalsch);
    return false;
}

void TFrm_SPP_XMLOut::BtnExportClick() {
    // no file for a period that cannot hold an inspection
    if (!zeitraumGut()) return;
    // The file name carries this time down to the minute, so a second export for the same customer
    // and workstation within that minute replaces the first file.
    const QDateTime start = QDateTime::currentDateTime();
    const QString ordner = xmlExportOrdner(dm_);
    QString fehler;
    const QString pfad = xmlDateiName(ordner, dm_.GlWSNr, dm_.GlKdNr, start, &fehler);
    if (pfad.isEmpty()) {
        MessageService::error(fehler);
        return;
    }
    // the folder the file goes to, as the user finds it, not the setting's Windows form
    LblOrdner->setText(core::anzeigePfad(ordner));
    LblDatei->setText(pfad.mid(pfad.lastIndexOf(QLatin1Char('\\')) + 1));
    QList<int> plaetze;
    if (CBAlle->isChecked()) {
        // A playground can have several inspections in the list but is passed on once: objnr 7, 7,
        // 9 becomes 7, 9.
        for (const db::Row& r : pruefungen_)
            if (!plaetze.contains(r.toInt(QStringLiteral("objnr")))) plaetze << r.toInt(QStringLiteral("objnr"));
    } else if (akt_spp > 0) {
        plaetze << akt_spp;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int n = 0;
    const bool ok = xmlExport(dm_, pfad, plaetze, DTP_Von->date(), DTP_Bis->date(), &n, &fehler);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MessageService::error(fehler);
        return;
    }
    // Reached with n == 0 too: a run without rows counts as success and its path is kept, but the
    // user is told that there was no data.
    letzteDatei_ = pfad;
    if (n == 0)
        MessageService::warning(kXmlKeineDaten);
    else
        MessageService::information(xmlVollzug(n));
}

} // namespace exports
