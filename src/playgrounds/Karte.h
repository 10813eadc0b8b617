#pragma once
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace core { struct TDataModule01; }

namespace playgrounds {

// Class names of the two map windows (core::WindowRegistry). Both take u_bezeichnung, u_adr, u_lat, u_lon,
// u_zoom (texts) and u_einzel (true: one place, false: the markers of the active customer).
inline constexpr const char* kOSMMapsWindow = "TFrmOSMMaps";
inline constexpr const char* kGoogleMapsWindow = "TFrmGoogleMaps";

// One marker of the page: title, latitude and longitude as decimal texts (a blank when missing), location
// text and kind (1 playground, 2 object, 3 storage place, other: an address).
struct KartenMarker {
    QString name, lat, lon, ort;
    int art = 1;
};

// The two windows differ in their default address and in the list of markers they collect.
enum class KartenDienst { OSM, Google };

// The address of the place a window shows when the caller passed none: "keine Adresse erfasst" in the OSM
// window; the active customer's (with a town) or else the own firm's address in the other one.
QString standardAdresse(const core::TDataModule01& dm, KartenDienst dienst, const QString& u_adr);

// Single mode: exactly one kind-1 marker; latitude and longitude only when both are given.
QList<KartenMarker> einzelMarker(const QString& name, const QString& adr, const QString& lat, const QString& lon);

// List mode (Such_Markierungen, Such_Plaetze): the address marker of the active customer or the own firm,
// then its present playgrounds in query order; a playground without both coordinates comes with its site
// address and no position, or is left out without one. The OSM window in client mode without an active
// customer lists the customers instead. Query failures have shown their message; what was read is used.
QList<KartenMarker> listenMarker(core::TDataModule01& dm, KartenDienst dienst);

// What the page needs besides the markers. The tile address, its attribution and the centre used when the
// first marker has no position come from [Karte] of the configuration file (kartenOptionen).
struct KartenOptionen {
    int zoom = 12;
    double mitteN = 51.1634, mitteO = 10.4477;
    QString kachelUrl = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    QString quellen = QStringLiteral("© <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>-Mitwirkende");
};
// u_zoom as the caller passed it; a text that is no whole number leaves the page's own 12.
KartenOptionen kartenOptionen(const core::TDataModule01& dm, const QString& u_zoom);

// The library text the page carries inline, and the two marker images as data URLs.
struct KartenBibliothek {
    QString olJs, olCss, markerBlau, markerGruen;
};

// The OSM page without the library and the markers: both go in by script once the page has loaded
// (kartenSkripte), so the page stays small whatever the number of places (the web view takes at most 2 MB
// of HTML). It holds setMarkers, the popups and initialize(), and sets kartenBereit once the map stands.
QString kartenSeite(const KartenOptionen& o, const KartenBibliothek& lib);
// The scripts that follow the loaded page, in order: the library, the markers in parts of at most
// kKartenTeil ("orteHinzu([...])"), then "initialize()". Every text of a marker reaches the page as a
// script string, and the popups put it in as text, never as markup.
inline constexpr int kKartenTeil = 2000;
QStringList kartenSkripte(const QList<KartenMarker>& orte, const KartenBibliothek& lib);

// --- the object form's buttons ---

// "Karte": what the object form shows of its record.
struct KartenWunsch {
    QString platzName;     // the playground label's text
    QString pkat;          // akt_pkat
    QString koordN, koordO;
    QString plz, ort, strasse;   // the site-address fields
};
extern const QString kKeineKarte;   // neither position nor address
// Karte_Anzeigen: the OSM window in single mode at zoom 16, or the warning kKeineKarte.
void Karte_Anzeigen(QWidget* parent, core::TDataModule01& dm, const KartenWunsch& w);

// "Lage"/"Lageplan": the first site plan of the playground is opened; without one the user is asked to file
// one through the document management (TFrmA_DokuVW), which is then opened.
struct LageplanBezug {
    int lfdNr = 0;          // the record shown
    int gruppe = 0;         // its Gruppe
    int platz = 0;          // akt_spp
    int hersteller = 0;     // LfdNr_Hersteller
    QString hArtNr;         // HArtNr
    QString platzName;
};
extern const QString kKeinLageplan;
void BtnLageplan1Click(QWidget* parent, core::TDataModule01& dm, const LageplanBezug& b);

// "GPS": the position file of the external GPS program, "c:\jymgmbh\daten\aktpos.pos" through the path mapping.
QString gpsDatei();
struct GpsPosition {
    bool datei = false;      // the file was there
    QString koordN, koordO;  // decimal points; both empty when the line holds no position
    bool gueltig() const { return !koordN.isEmpty() && !koordO.isEmpty(); }
};
// Lies_GPSPOS: the first line split at its first "|" into latitude and longitude (decimal comma to point);
// a value that is empty or not a number leaves both empty.
GpsPosition Lies_GPSPOS(const QString& datei);
extern const QString kGpsNichtAktiv;
extern const QString kGpsUngueltig;
QString gpsFrage(const QString& altN, const QString& altO, const QString& neuN, const QString& neuO);
struct GpsKoordinaten {
    QString koordN, koordO;
};
// BtnGPSClick: reads the file, asks before replacing a latitude already there, deletes the file once read.
// The coordinates to put into the record's KoordN and KoordO, or nothing (no file, no position, "Nein").
std::optional<GpsKoordinaten> BtnGPSClick(const QString& koordN, const QString& koordO);

} // namespace playgrounds
