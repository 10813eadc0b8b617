#pragma once
#include <QDate>
#include <QString>

namespace db { class Conditions; }
namespace core { struct TDataModule01; }

// The frame of the monitoring board: start presets, the period choice, the tables the pages read, the
// customer filter and the refresh timer's rule. Widget-free; the window applies what these give.
namespace tasks {

inline const QString kMonitoringWindow = QStringLiteral("TFrm_SPP_Monitoring_TMS");
inline const QString kMonitoringFunktion = QStringLiteral("SPP-Monitoring");

enum Seite { SeitePruefung = 0, SeiteMaengel = 1, SeiteAufgaben = 2, SeiteAuftrag = 3, SeiteBM = 4,
             SeiteObjekte = 5, SeiteHinweis = 6, SeiteUeber = 7 };

// The constructor arguments of the board.
struct MonitorStart {
    int u_register = 0, u_panel = 0, u_index = 0, u_PrfErgIdx = 0, U_PrfArtIdx = 0;
};

// What activation presets: the page, the filters it sets (-1 = left alone) and whether it searches.
struct MonitorPreset {
    int seite = SeitePruefung;
    int aufgabenStatus = -1;   // RG_AufgabenStatus
    int atrStatus = -1;        // RGAtrStatus
    int prfErgIdx = -1;        // RG_Prf_Erg
    int prfArtIdx = -1;        // the inspection kind marked "JA"
    bool suchen = false;
};
MonitorPreset monitorPreset(const core::TDataModule01& dm, const MonitorStart& s);

// RG_Zeitraum: 0 "Woche", 1 "Monat", 2 "Jahr", 3 "Vorjahr", 4 "ALLES".
struct Zeitraum {
    QDate von, bis;
};
Zeitraum zeitraum(int index, const QDate& heute);

// The tables the page queries read: those of the customer's own database when akt_extdbnr names one.
struct MonitorTabellen {
    QString vako010, vako017, vako020, vako030, vako040, vako041, vako042, vako051, vako052, vako061;
    bool eigeneDb = false;
};
MonitorTabellen monitorTabellen(core::TDataModule01& dm, const QString& akt_extdbnr);

// Only in tenant mode: the one customer shown, or with all customers the user's client access list
// (an empty list adds nothing). Values are bound.
void kundenFilter(db::Conditions& w, const core::TDataModule01& dm, int akt_kunde, const QString& column);

// The board searches pages 0 and 1 again on each tick until its first new search, then never.
class RefreshTimer {
public:
    static constexpr int kIntervallMs = 120000;
    bool aktiv() const { return aktiv_; }
    void neueSuche() { aktiv_ = false; }
    bool tickSucht(int seite) const { return aktiv_ && (seite == SeitePruefung || seite == SeiteMaengel); }

private:
    bool aktiv_ = true;
};

// The remembered widths in section ExitValues of the program's ini file: "Monitoring_SP1" (the left list
// panel) and "Monitoring_SP2" (the order content tree). A missing key is written with the current width
// and that width kept; a stored SP1 below 5 is taken as 10. Read and write failures are ignored.
inline const QString kBreiteListe = QStringLiteral("Monitoring_SP1");
inline const QString kBreiteInhalt = QStringLiteral("Monitoring_SP2");
int leseBreite(const core::TDataModule01& dm, const QString& key, int aktuell);
void schreibeBreite(const core::TDataModule01& dm, const QString& key, int breite);

// The captions of the customer strip and the window.
QString monitorCaption(const core::TDataModule01& dm, int akt_kunde);
inline const QString kAlleMandanten = QStringLiteral("ALLE Mandanten");
inline const QString kZeitraumVerdreht =
    QStringLiteral("Achtung:\r\n\r\nDas Datum \"bis\" liegt vor dem Datum \"von\"!\r\nBitte den Zeitraum berichtigen.");

} // namespace tasks
