/*
 * Prints and exports the lists of the page shown. Both ways first refuse a period that ends before
 * it starts, then let the active page decide what is possible. A defect list is opened as a window
 * from the query and sort order that the defect grid holds at that moment, and an export takes its
 * query and order from the page's grid in the same way.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "tasks/SPP_Monitoring_Liste.h"

#include <QButtonGroup>
#include <QDir>
#include <QPushButton>

namespace tasks {

void TFrm_SPP_Monitoring_TMS::Listen_druck() {
    // a list of a period ending before it starts would be empty or another period's
    if (zeitraumVerdreht()) return platform::MessageService::warning(kZeitraumVerdreht);
    const int s = aktiveSeite();
    if (s == SeiteAufgaben) return aufgabenListeAnfordern();   // it searches again itself
    // A null art means that the page has no defect list for this choice; then the page is just
    // searched again.
    const QChar art = listenArt(s, RGBefund->checkedId());
    if (!art.isNull()) {
        akt_spp = 0;
        Maengel_Liste(art);
    }
    Start_Suche();
}

void TFrm_SPP_Monitoring_TMS::Maengel_Liste(QChar art) {
    // Without this right no list opens, yet Listen_druck still searches the page again.
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Spielplatz-Bericht"))) return;
    const MaengelListe l =
        maengelListe(art, RGBefund->checkedId(), RGOrdnungsNr->checkedId(), DTP_Von->datum(), DTP_Bis->datum(), QDateTime::currentDateTime());
    core::WindowRegistry::open(this, dm_, maengelListeCall(dm_, befunde_->query(), befunde_->currentOrder(), l, DTP_Von->datum(), DTP_Bis->datum()));
}

void TFrm_SPP_Monitoring_TMS::exportieren() {
    if (zeitraumVerdreht()) return platform::MessageService::warning(kZeitraumVerdreht);
    const int s = aktiveSeite();
    core::GridModel* m = nullptr;
    QList<core::GridColumn> spalten;
    switch (s) {
    case SeiteMaengel:
        m = befunde_;
        spalten = maengelExportSpalten(RGBefund->checkedId() == 3);
        break;
    case SeiteObjekte:
        m = objekte_;
        spalten = objekte_->columns();
        break;
    // Leaves before m is used, so m is never null below.
    default: return;
    }
    // An empty statement means the grid holds no query yet, so there is nothing to export.
    if (m->query().sql.isEmpty()) return;
    // The answer picks the format and does not cancel: a no exports too, only not as CSV. The same
    // flag goes into the file name and the writer, which keeps the two in step.
    const bool csv = platform::MessageService::confirm(kExportFrage);
    const QString datei = exportDatei(s, QDate::currentDate(), csv);
    QString fehler;
    if (!exportiereListe(dm_, m->query(), m->currentOrder(), spalten, datei, csv, nullptr, &fehler))
        return platform::MessageService::error(fehler);
    platform::MessageService::information(exportFertig(datei));
}

} // namespace tasks
