#pragma once
#include "report/Report.h"
#include "reports/SPP_Statistik.h"

#include <QDateTime>
#include <QImage>

// The printed status statistics, "Übersichtsliste Spielplätze": counts per defect class with the two pie
// charts as pictures, the playground inventory by category, the object inventory by class and the sand
// figures. It prints the figures of the run that hands them in, never counts stored by another one.
namespace reports {

struct StatistikDaten {
    QString firma;                     // own company's name
    QString titel2 = QStringLiteral("Übersicht Spielplätze"), titel3, titel4;
    QString logo;                      // logo file; a missing file prints no logo
    QDateTime erstellt;
    KlassenZahlen zahlen;
    Bestand bestand;
    SandZahlen sand;
    QImage tortePlaetze, torteObjekte;
};

// "Stand 05.03.2024 14:07".
QString standText(const QDateTime& t);

// Reads the category texts (VAKO058) and the classes' levels (VAKO033) in one statement each and declares
// the report. Throws db::DbError.
report::Report statistikListe(db::Connection& c, const StatKontext& k, const StatistikDaten& d);

extern const QString kKeinStammsatz;

} // namespace reports
