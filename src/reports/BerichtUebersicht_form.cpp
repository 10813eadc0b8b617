/*
 * Builds a modal dialog that lists the registered inspection reports and opens the chosen one. The
 * constructor sets up widgets, grid model and signals, fills the order and playground fields and
 * then calls selektion(), which relies on the finished widgets. selektion() runs the query, keeps
 * the row count in anzahl_, marks a current row and switches the show button. berichtAnzeigen()
 * works from that current row: it reads the stored title, checks it as a file name and has it
 * opened from the report folder.
 */
#include "reports/BerichtUebersicht_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "platform/DokumentZeigen.h"
#include "platform/DateiName.h"
#include "platform/MessageService.h"
#include "reports/BerichtUebersicht.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace reports {

// The header declares both strings extern; without that a const at namespace scope would be
// visible in this source alone. This one is shown when the folder cannot be opened, or when
// opening the document fails without a reason.
const QString kBerichtNichtGefunden = QStringLiteral(
    "HINWEIS:\r\n\r\nDer gewünschte Bericht im Berichtsverzeichnis wurde NICHT gefunden!\r\n(u.U. wurde dieser bereits archiviert)");
const QString kKeinBerichtMarkiert = QStringLiteral("HINWEIS:\r\n\r\nSie haben keinen Berichtseintrag markiert!");

// A negative playground number becomes 0, so -1 means the same as 0: no playground chosen.
TFrm_BerichtUebersicht::TFrm_BerichtUebersicht(core::TDataModule01& dm, const QString& ueb_atrnrs, int ueb_LfdNr001, int ueb_PlatzNr,
                                               QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), kunde_(ueb_LfdNr001), platz_(std::max(0, ueb_PlatzNr)) {
    setObjectName(QStringLiteral("TFrm_BerichtUebersicht"));
    setWindowTitle(QStringLiteral(" Quorvik   Übersicht erstellte Prüfberichte"));
    auto* l = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    BtnBeenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("Beenden"), QStringLiteral("Übersicht schliessen"));
    BtnAnzeigen = core::knopf(QStringLiteral("BtnAnzeigen"), QStringLiteral("Bericht anzeigen"));
    oben->addWidget(BtnBeenden);
    oben->addWidget(BtnAnzeigen);
    oben->addStretch();
    l->addLayout(oben);

    auto* auswahl = new QHBoxLayout;
    auto feld = [](const QString& name) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    EdAtrNrS = feld(QStringLiteral("EdAtrNrS"));
    EdPlatzNr = feld(QStringLiteral("EdPlatzNr"));
    EdDatumVon = feld(QStringLiteral("EdDatumVon"));
    EdDatumbis = feld(QStringLiteral("EdDatumbis"));
    // wide enough for a whole order number and a date
    const int ziffer = EdAtrNrS->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EdAtrNrS->setMinimumWidth(ziffer * 14);
    EdPlatzNr->setMinimumWidth(ziffer * 8);
    for (QLineEdit* e : {EdDatumVon, EdDatumbis}) e->setMinimumWidth(ziffer * 11);
    auswahl->addWidget(core::label(QStringLiteral("getroffene Auswahl:")));
    auswahl->addWidget(core::label(QStringLiteral("Auftragsnummer:")));
    auswahl->addWidget(EdAtrNrS);
    auswahl->addWidget(core::label(QStringLiteral("Platz:")));
    auswahl->addWidget(EdPlatzNr);
    auswahl->addWidget(core::label(QStringLiteral("Berichts-Datum von ... bis:")));
    auswahl->addWidget(EdDatumVon);
    auswahl->addWidget(EdDatumbis);
    auswahl->addStretch();
    l->addLayout(auswahl);
    auto* hinweise = new QHBoxLayout;
    hinweise->addWidget(core::label(QStringLiteral("(Anzeige Bericht mit Doppelklick) ")));
    lblfound = core::label(QString(), QStringLiteral("lblfound"));
    hinweise->addWidget(lblfound);
    hinweise->addStretch();
    l->addLayout(hinweise);
    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("QLabel { background: #ffe9a8; padding: 6px; font-weight: bold; }"));
    PHinweis->hide();
    l->addWidget(PHinweis);

    Qry_Berichte = new core::GridModel(dm_.db(), this);
    Qry_Berichte->setColumns({{QStringLiteral("LfdNr"), QStringLiteral("Bericht-Id"), 10},
                              {QStringLiteral("AtrNrS"), QStringLiteral("Auftrag"), 15},
                              {QStringLiteral("ErstDat"), QStringLiteral("Erstellt"), 20, core::GridFormat::DateTime},
                              {QStringLiteral("TreeTitle"), QStringLiteral("Bericht-Name"), 62},
                              {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("Platz-Id"), 10}});
    wwDBGAusgabe = new QTableView;
    wwDBGAusgabe->setObjectName(QStringLiteral("wwDBGAusgabe"));
    core::setupGridView(wwDBGAusgabe, Qry_Berichte);
    wwDBGAusgabe->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(wwDBGAusgabe, 1);

    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    // The flag tells where the call came from: the button reports a missing choice, a double click
    // without a valid row stays silent.
    connect(BtnAnzeigen, &QPushButton::clicked, this, [this] { berichtAnzeigen(true); });
    connect(wwDBGAusgabe, &QTableView::doubleClicked, this, [this] { berichtAnzeigen(false); });

    // top left, the screen's height less 100; narrower screens the width less 100
    if (const QScreen* s = QApplication::primaryScreen()) {
        // A screen 1024 wide gives 924, one 1280 wide gives 1180, and one 1920 wide stays at 1180.
        const QRect g = s->availableGeometry();
        const int breite = g.width() < 1280 ? g.width() - 100 : std::min(1180, g.width() - 100);
        setGeometry(g.left() + 50, g.top() + 50, breite, g.height() - 100);
    }
    // selektion() reads the order number back from this field, so the text has to be in place
    // before the call.
    EdAtrNrS->setText(ueb_atrnrs);
    EdPlatzNr->setText(QString::number(platz_));
    selektion();
}

void TFrm_BerichtUebersicht::registerWindow() {
    // The arguments arrive by position: order number, customer, playground. A missing one reads as
    // an invalid variant and turns into an empty text or 0, which sets no filter. The dialog lives
    // on the stack and is gone once exec() has returned.
    core::WindowRegistry::add(QStringLiteral("TFrm_BerichtUebersicht"),
                              core::WindowRegistry::ModalOpener([](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
                                  TFrm_BerichtUebersicht f(dm, a.value(0).toString(), a.value(1).toInt(), a.value(2).toInt(), parent);
                                  return f.exec();
                              }));
}

void TFrm_BerichtUebersicht::selektion() {
    lblfound->clear();
    PHinweis->setText(QStringLiteral("Die Selektion läuft ..."));
    PHinweis->show();
    // The wait cursor is taken back before the message box below, so the user does not have to
    // answer it under an hourglass.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fehler;
    const bool ok = Qry_Berichte->setQuery(berichtsUebersicht(dm_, EdAtrNrS->text(), kunde_, platz_), &fehler);
    anzahl_ = ok ? Qry_Berichte->total() : 0;
    QApplication::restoreOverrideCursor();
    if (!ok) platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + fehler);
    // A failed query lands here too, because anzahl_ was set to 0 for it: after the error message
    // the button is off and the yellow hint stays visible.
    if (anzahl_ == 0) {
        BtnAnzeigen->setEnabled(false);
        PHinweis->setText(QStringLiteral("für die angegebene Selektion wurden keine Berichte gefunden!"));
        lblfound->setText(QStringLiteral("keine Berichte gefunden"));
        return;
    }
    lblfound->setText(QStringLiteral("Anzahl Berichte: ") + QString::number(anzahl_));
    // With a playground chosen, the first of its reports becomes current; otherwise, or without a
    // match, row 0. For playground ids 7, 12, 12 and platz_ 12 the loop stops at row 1. fetchAll()
    // comes first because the loop sees just the rows that rowCount() reports.
    int aktuell = 0;
    if (platz_ > 0) {
        Qry_Berichte->fetchAll();
        for (int i = 0; i < Qry_Berichte->rowCount(); ++i)
            if (Qry_Berichte->row(i).toInt(QStringLiteral("LfdNr_VAKO010")) == platz_) {
                aktuell = i;
                break;
            }
    }
    // Setting the current index lets the button work at once, since berichtAnzeigen() asks the
    // view for it.
    wwDBGAusgabe->setCurrentIndex(Qry_Berichte->index(aktuell, 0));
    PHinweis->hide();
    BtnAnzeigen->setEnabled(true);
}

void TFrm_BerichtUebersicht::berichtAnzeigen(bool ausKnopf) {
    const QModelIndex i = wwDBGAusgabe->currentIndex();
    const db::Row r = i.isValid() ? Qry_Berichte->row(i.row()) : db::Row();
    if (ausKnopf && r.toInt(QStringLiteral("LfdNr_VAKO010")) < 1) {
        platform::MessageService::information(kKeinBerichtMarkiert);
        return;
    }
    if (!i.isValid()) return;
    // the stored title names a file of the report folder only as a plain name
    const QString name = r.str(QStringLiteral("TreeTitle"));
    if (QString fehler; !platform::pruefeDateiName(name, QStringLiteral("dem Namen des Berichts"), &fehler, QStringLiteral("FEHLER:\r\n\r\n"))) {
        platform::MessageService::error(fehler);
        return;
    }
    // the entry itself of the folder held open: a link planted under the report's name is refused
    const platform::OffenerOrdner ordner = uebersichtsOrdner(dm_, kunde_);
    QString fehler;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // ok() is tested first, so a folder that is not there leaves `fehler` empty and leads to the
    // not-found message below. `ordner` stays alive across the call, because the document is
    // opened through it.
    const bool offen = ordner.ok() && platform::dokumentZeigen(ordner, name, QStringLiteral("dem Namen des Berichts"), &fehler);
    QApplication::restoreOverrideCursor();
    if (offen) return;
    if (fehler.isEmpty()) platform::MessageService::error(kBerichtNichtGefunden);
    else platform::MessageService::warning(fehler);
}

} // namespace reports
