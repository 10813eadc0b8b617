/*
 * Prepares the map of playgrounds and customers, and handles the site plan and the GPS position of
 * a playground. einzelMarker or listenMarker supply the places, kartenSeite builds an OpenLayers
 * page that holds none of them, and kartenSkripte returns the scripts that then load the library,
 * hand over the places and start the map. Karte_Anzeigen opens the map window for one place with
 * its address and coordinates. BtnLageplan1Click shows a stored plan or lets the user assign one.
 * BtnGPSClick takes a position from a file that is used once and returns it to the caller, which
 * has to store it.
 */
#include "playgrounds/Karte.h"

#include "core/Befugnis.h"
#include "core/DokumentAblage.h"
#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "playgrounds/SPP_Objekte_2_Berichte.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace playgrounds {

using platform::MessageService;

const QString kKeineKarte = QStringLiteral("Hinweis:\r\n\r\nFür das Objekt ist weder die GEO-Position\r\nnoch die Adresse "
                                           "eingetragen.\r\n\r\nDie Karte wird NICHT ausgegeben!");
const QString kKeinLageplan = QStringLiteral("Zum Platz ist kein Lageplan vorhanden\r\n\r\nSoll für den aktuellen Platz ein "
                                             "Lageplan zugeordnet werden");
const QString kGpsNichtAktiv = QStringLiteral("GPS-Position:\r\n\r\nDer GPS-Sensor ist nicht aktiv.");
const QString kGpsUngueltig = QStringLiteral("GPS-Position:\r\n\r\nDie GPS-Datei enthält keine gültige Position.\r\n"
                                             "Die Koordinaten bleiben unverändert.");

namespace {

// Post code, then " " town, then ", " street, each piece only when there is something to join it to.
QString kartenAdresse(const QString& plz, const QString& ort, const QString& strasse) {
    QString a = plz.trimmed();
    for (const auto& [teil, trenner] : {std::pair{ort.trimmed(), QStringLiteral(" ")}, {strasse.trimmed(), QStringLiteral(", ")}}) {
        if (teil.isEmpty()) continue;
        // The separator belongs to the piece that follows. "12345", "Musterstadt", "Ringweg 1"
        // gives "12345 Musterstadt, Ringweg 1"; with only the street the result is "Ringweg 1",
        // without a leading comma.
        a = a.isEmpty() ? teil : a + trenner + teil;
    }
    return a;
}

// Chooses between two sets of address fields: the customer's (GlK...) count only with an active
// customer whose town is filled in. Otherwise callers fall back to the F... fields, even while a
// customer is active.
bool kartenKundeMitOrt(const core::TDataModule01& dm) { return dm.GlLfdNr001 > 0 && !dm.GlKOrt.trimmed().isEmpty(); }

// Returns the value trimmed but the substitute as it stands, so that the blank in kOhnePosition
// survives.
QString oderErsatz(const QString& wert, const QString& ersatz) { return wert.trimmed().isEmpty() ? ersatz : wert.trimmed(); }

// Marks a place without a position. In the page zahl() turns it into NaN, so initialize does not
// centre on it and setMarkers draws nothing for it.
const QString kOhnePosition = QStringLiteral(" ");

// The customers of the client system (OSM window without an active customer).
void kundenMarker(core::TDataModule01& dm, QList<KartenMarker>& orte) {
    for (const db::Row& r : core::a_ZFkt_SPP::SQL_VAKO001(dm, QStringLiteral("_1________"))) {
        // The post code decides about the whole address: without one the text is "-", even when
        // town and street are present.
        const QString plz = r.str(QStringLiteral("PLZS")).trimmed();
        orte.append({oderErsatz(r.str(QStringLiteral("TreeTitle")), QStringLiteral("Kunde")),
                     oderErsatz(r.str(QStringLiteral("KoordN")), kOhnePosition), oderErsatz(r.str(QStringLiteral("KoordO")), kOhnePosition),
                     plz.isEmpty() ? QStringLiteral("-")
                                   : plz + QLatin1Char(' ') + r.str(QStringLiteral("Ort")) + QStringLiteral(", ") +
                                         r.str(QStringLiteral("Strasse")),
                     1});
    }
}

// The present playgrounds (as SQL_VAKO010 with kind 1, active) with their site addresses, in one statement.
void platzMarker(core::TDataModule01& dm, QList<KartenMarker>& orte) {
    db::Rows plaetze;
    try {
        db::Conditions w(dm.db().dialect());
        w.equals(QStringLiteral("p.ObjektArt"), 1);
        // Limited to one customer only in client mode with a customer active; otherwise the
        // playgrounds of all customers are listed.
        if (dm.GlMandSys > 0 && dm.GlLfdNr001 > 0) w.equals(QStringLiteral("p.LfdNr_VAKO001"), dm.GlLfdNr001);
        // The NULL branch is needed because a comparison with NULL is never true in SQL; rows
        // without a value would drop out.
        w.isNull(QStringLiteral("p.LoeDat")).add(QStringLiteral("(p.Dauer_Entf<?) OR (p.Dauer_Entf IS NULL)"), {QStringLiteral("9")});
        // The LEFT JOIN keeps playgrounds that have no address row. The loop below reads the
        // columns by position, 0 to 7, so a change to this list must be carried over there.
        plaetze = dm.db().select(QStringLiteral("SELECT p.ObjektArt, p.ObjektBezeichnung, p.ObjektStandOrt, p.KoordN, p.KoordO,"
                                                " a.Adr_PLZ, a.Adr_Ort, a.Adr_Strasse FROM ") +
                                     core::spp::objectTable(dm) + QStringLiteral(" p LEFT JOIN ") + core::spp::siteTable(dm) +
                                     QStringLiteral(" a ON a.LfdNr=p.LfdNr") + w.where(),
                                 w.binds());
    } catch (const db::DbError&) {
        // Only the playgrounds are missing then: orte keeps the starting marker that listenMarker
        // put in before.
        MessageService::error(QStringLiteral("Fehler <Obj_010>:\r\n\r\nDie Abfrage nach Objekten ergab einen Fehler"));
        return;
    }
    // columns by position, as selected
    orte.reserve(orte.size() + plaetze.size());
    for (const db::Row& r : plaetze) {
        // Filled in the order name, latitude, longitude, place text, kind, taken from columns 1,
        // 3, 4 and 0; the place text is set below.
        KartenMarker m{oderErsatz(r.value(1).toString(), QStringLiteral("Platz")), r.value(3).toString().trimmed(),
                       r.value(4).toString().trimmed(), QString(), r.value(0).toInt()};
        // A position counts only when both halves are there. With it the site description is
        // shown; without it both halves are blanked and the postal address takes its place. A
        // playground with neither is left out.
        if (!m.lat.isEmpty() && !m.lon.isEmpty()) {
            m.ort = oderErsatz(r.value(2).toString(), QStringLiteral("-"));
        } else {
            m.lat = m.lon = kOhnePosition;
            m.ort = kartenAdresse(r.value(5).toString(), r.value(6).toString(), r.value(7).toString());
            if (m.ort.isEmpty()) continue;
        }
        orte.append(std::move(m));
    }
}

// A text as a script string literal that also stands safely inside a <script> block.
QString kartenSkriptText(const QJsonArray& a) {
    QString s = QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    s.replace(QLatin1Char('<'), QStringLiteral("\\u003c"))
        .replace(QLatin1Char('>'), QStringLiteral("\\u003e"))
        .replace(QLatin1Char('&'), QStringLiteral("\\u0026"))
        .replace(QChar(0x2028), QStringLiteral("\\u2028"))
        .replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return s;
}

QString kartenSkriptText(const QString& t) {
    // QJsonDocument takes an array or an object at the top, not a bare string, so the text is
    // wrapped and the brackets are cut off again. For abc the array is ["abc"], 7 characters; the
    // 5 from index 1 on are "abc" with its quotes.
    const QString a = kartenSkriptText(QJsonArray{t});
    return a.mid(1, a.size() - 2);
}

// Writes a decimal point whatever the system's language, as a script needs it; 12 significant
// digits keep 48.137154 unchanged.
QString kartenZahl(double d) { return QString::number(d, 'g', 12); }

} // namespace

// The first case that fits wins: the given address, returned untrimmed; for OSM a fixed text; then
// the customer's address; last the one from the F... fields.
QString standardAdresse(const core::TDataModule01& dm, KartenDienst dienst, const QString& u_adr) {
    if (!u_adr.trimmed().isEmpty()) return u_adr;
    if (dienst == KartenDienst::OSM) return QStringLiteral("keine Adresse erfasst");
    if (kartenKundeMitOrt(dm)) return kartenAdresse(dm.GlKPLZ, dm.GlKOrt, dm.GlKStrasse);
    return kartenAdresse(dm.FPLZ, dm.FOrt, dm.FStrasse);
}

QList<KartenMarker> einzelMarker(const QString& name, const QString& adr, const QString& lat, const QString& lon) {
    // Half a position is treated as none: "48.1" with an empty longitude gives two blanks.
    const bool beide = !lat.trimmed().isEmpty() && !lon.trimmed().isEmpty();
    return {{name, beide ? lat.trimmed() : kOhnePosition, beide ? lon.trimmed() : kOhnePosition, adr, 1}};
}

// The first entry is the starting point, not a playground: initialize centres the map on it, and
// its kind 0 gets no popup text from beschreibung. It must therefore stay in front of the places
// added afterwards.
QList<KartenMarker> listenMarker(core::TDataModule01& dm, KartenDienst dienst) {
    QList<KartenMarker> orte;
    const bool kunde = kartenKundeMitOrt(dm);
    KartenMarker a;
    a.art = 0;
    a.ort = kunde ? kartenAdresse(dm.GlKPLZ, dm.GlKOrt, dm.GlKStrasse) : kartenAdresse(dm.FPLZ, dm.FOrt, dm.FStrasse);
    a.lat = oderErsatz(kunde ? dm.GlKKoordN : dm.FKoordN, kOhnePosition);
    a.lon = oderErsatz(kunde ? dm.GlKKoordO : dm.FKoordO, kOhnePosition);
    a.name = dienst == KartenDienst::OSM ? (kunde ? dm.GlKName1 : dm.FName1) : kOhnePosition;
    orte.append(a);
    // Customers are listed only for OSM in client mode while none is active; in the other cases
    // the list holds playgrounds.
    if (dienst == KartenDienst::OSM && dm.GlMandSys == 1 && dm.GlLfdNr001 <= 0)
        kundenMarker(dm, orte);
    else
        platzMarker(dm, orte);
    return orte;
}

// Starts from the defaults of KartenOptionen and replaces only what is given and readable. A zoom
// text that is not a whole number, an empty entry or a missing ini file name leaves the default in
// place.
KartenOptionen kartenOptionen(const core::TDataModule01& dm, const QString& u_zoom) {
    KartenOptionen o;
    bool ok = false;
    const int z = u_zoom.trimmed().toInt(&ok);
    if (ok) o.zoom = z;
    if (dm.paths.sIniFileName.isEmpty()) return o;
    const auto ini = [&](const char* key) { return core::programIni(dm, "Karte", key).trimmed(); };
    QString n = ini("MitteN"), e = ini("MitteO");
    bool okN = false, okE = false;
    const double dn = core::A_Komma_zu_Punkt(n).toDouble(&okN), de = core::A_Komma_zu_Punkt(e).toDouble(&okE);
    if (okN && okE) {
        o.mitteN = dn;
        o.mitteO = de;
    }
    if (const QString url = ini("KachelURL"); !url.isEmpty()) o.kachelUrl = url;
    if (const QString q = ini("Quellen"); !q.isEmpty()) o.quellen = q;
    return o;
}

// Returns the page with styles, settings and functions, but without the library or any place.
// Nothing in it calls initialize; that is the last script of kartenSkripte, because ol and the
// places must be there first.
QString kartenSeite(const KartenOptionen& o, const KartenBibliothek& lib) {
    QString s;
    s.reserve(lib.olCss.size() + 8192);
    s += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">\n"
                        "<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=yes\">\n<style>\n");
    s += lib.olCss;
    s += QStringLiteral("\nhtml,body{margin:0;padding:0;width:100%;height:100%}#defaultMap{width:100%;height:100%}\n"
                        ".pop{background:#fff;color:#000;border:1px solid #555;border-radius:4px;padding:6px 9px;"
                        "font:13px sans-serif;white-space:nowrap}\n"
                        "</style>\n<script>\n");
    // kartenBereit turns true in the last statement of initialize, so it stays false if building
    // the map fails on the way.
    s += QStringLiteral("var orte = [], map, vectorLayer, popup, lat, lon, name = \"\", standort = \"\";\nvar zoom = 12;\nvar kartenBereit = false;\n");
    // These texts stand inside the script block, so each one passes through kartenSkriptText,
    // which also supplies the quotes.
    s += QStringLiteral("var kachelUrl = ") + kartenSkriptText(o.kachelUrl) + QStringLiteral(";\nvar quellen = ") + kartenSkriptText(o.quellen) +
         QStringLiteral(";\nvar markerBlau = ") + kartenSkriptText(lib.markerBlau) + QStringLiteral(";\nvar markerGruen = ") +
         kartenSkriptText(lib.markerGruen) + QStringLiteral(";\n");
    // A position is a decimal number; a blank or any other text is none (isNaN alone takes " " for 0).
    s += QStringLiteral("function zahl(t) { t = String(t).trim().replace(',', '.');\n"
                        "  return /^[-+]?[0-9]+(\\.[0-9]*)?$/.test(t) ? Number(t) : NaN; }\n");
    // Appends to the existing array, so several calls add up. They have to come before initialize,
    // which reads orte once; a later call would change the array but not the map.
    s += QStringLiteral("function orteHinzu(teil) { Array.prototype.push.apply(orte, teil); }\n");
    s += QStringLiteral("function initialize() {\n  zoom=") + QString::number(o.zoom) + QStringLiteral(";\n");
    // The first place gives the centre. If the list is empty or either half is no number, the
    // centre from the options is used; "48,5" is read as 48.5, while "48.5 N" counts as none.
    s += QStringLiteral("  lat = orte.length ? zahl(orte[0][1]) : NaN;\n  lon = orte.length ? zahl(orte[0][2]) : NaN;\n"
                        "  if (isNaN(lat) || isNaN(lon)) { lat = ") +
         kartenZahl(o.mitteN) + QStringLiteral("; lon = ") + kartenZahl(o.mitteO) + QStringLiteral("; }\n");
    // fromLonLat takes the longitude first, the reverse of the order in orte. In the select
    // handler the popup is closed before anything else, so a click beside the markers, which
    // selects nothing, just closes it. The null style leaves a chosen marker's look unchanged.
    s += QStringLiteral(
        "  map = new ol.Map({target: 'defaultMap',\n"
        "    controls: ol.control.defaults.defaults({rotate: false,\n"
        "      zoomOptions: {zoomInTipLabel: 'Vergrößern', zoomOutTipLabel: 'Verkleinern'},\n"
        "      attributionOptions: {collapsible: false, tipLabel: 'Quellen'}}),\n"
        "    layers: [new ol.layer.Tile({source: new ol.source.OSM({url: kachelUrl, attributions: [quellen]})})],\n"
        "    view: new ol.View({center: ol.proj.fromLonLat([lon, lat]), zoom: zoom})});\n"
        "  vectorLayer = new ol.layer.Vector({source: new ol.source.Vector(), properties: {title: 'Overlay'}});\n"
        "  map.addLayer(vectorLayer);\n"
        "  setMarkers(vectorLayer, orte, map);\n"
        "  var el = document.createElement('div');\n  el.className = 'pop';\n  el.id = 'pop';\n"
        "  popup = new ol.Overlay({element: el, positioning: 'bottom-center', offset: [0, -28], stopEvent: false});\n"
        "  map.addOverlay(popup);\n"
        "  var select = new ol.interaction.Select({layers: [vectorLayer], style: null});\n"
        "  select.on('select', function (e) {\n"
        "    destroyPopup();\n"
        "    if (e.selected.length) createPopup(e.selected[0]);\n"
        "  });\n"
        "  map.addInteraction(select);\n"
        "  kartenBereit = true;\n"
        "}\n");
    // Popup lines go in as text: a title is never read as markup.
    s += QStringLiteral(
        "function beschreibung(art, titel, ort) {\n"
        "  if (art == 1) return ['Platz: ' + titel, 'Standort: ' + ort];\n"
        "  if (art == 2) return ['Objekt: ' + titel, 'Standort: ' + ort];\n"
        "  return [];\n"
        "}\n"
        "function createPopup(feature) {\n"
        "  var zeilen = feature.get('description');\n"
        "  if (!zeilen || !zeilen.length) return;\n"
        "  var el = popup.getElement();\n"
        "  el.textContent = '';\n"
        "  zeilen.forEach(function (z, i) { if (i) el.appendChild(document.createElement('br'));\n"
        "    el.appendChild(document.createTextNode(z)); });\n"
        "  el.style.display = 'block';\n"
        "  popup.setPosition(feature.getGeometry().getCoordinates());\n"
        "}\n"
        "function destroyPopup(feature) { popup.setPosition(undefined); }\n"
        "function markerStil(src) {\n"
        "  return new ol.style.Style({image: new ol.style.Icon({src: src,\n"
        "    width: 51, height: 51, anchor: [12, 25], anchorXUnits: 'pixels', anchorYUnits: 'pixels'})});\n"
        "}\n"
        // one style per marker kind, shared, and the features added at once: thousands of places draw quickly
        "function setMarkers(vectorLayer, orte, map) {\n"
        "  var blau = markerStil(markerBlau), gruen = markerStil(markerGruen), features = [];\n"
        "  orte.forEach(function (o) {\n"
        "    var la = zahl(o[1]), lo = zahl(o[2]);\n"
        "    if (isNaN(la) || isNaN(lo)) return;\n"
        "    var f = new ol.Feature({geometry: new ol.geom.Point(ol.proj.fromLonLat([lo, la])), title: o[0],\n"
        "      standort: o[3], art: o[4], description: beschreibung(o[4], o[0], o[3])});\n"
        "    f.setStyle(o[4] == 2 ? gruen : blau);\n"
        "    features.push(f);\n"
        "  });\n"
        "  vectorLayer.getSource().addFeatures(features);\n"
        "}\n"
        "</script>\n</head>\n<body><div id=\"defaultMap\"></div></body></html>\n");
    return s;
}

// The scripts must run in list order: library, places, start. Places are sent in portions of
// kKartenTeil, so one place more than that makes a second orteHinzu call. An empty list gives only
// the library and initialize, and the map opens at the centre from the options.
QStringList kartenSkripte(const QList<KartenMarker>& orte, const KartenBibliothek& lib) {
    QStringList skripte{lib.olJs};
    for (qsizetype i = 0; i < orte.size(); i += kKartenTeil) {
        QJsonArray teil;
        for (qsizetype j = i; j < std::min(orte.size(), i + kKartenTeil); ++j) {
            const KartenMarker& m = orte[j];
            // The page reads these by index: 0 name, 1 latitude, 2 longitude, 3 place text, 4
            // kind. A new value belongs at the end, or setMarkers and initialize pick up the wrong
            // ones.
            teil.append(QJsonArray{m.name, m.lat, m.lon, m.ort, m.art});
        }
        skripte << QStringLiteral("orteHinzu(") + kartenSkriptText(teil) + QStringLiteral(");");
    }
    skripte << QStringLiteral("initialize();");
    return skripte;
}

void Karte_Anzeigen(QWidget* parent, core::TDataModule01& dm, const KartenWunsch& w) {
    const QString adr = kartenAdresse(w.plz, w.ort, w.strasse);
    // Refused only when both are lacking: an address alone is enough, and so is a complete pair of
    // coordinates.
    if (adr.isEmpty() && (w.koordN.trimmed().isEmpty() || w.koordO.trimmed().isEmpty())) {
        MessageService::warning(kKeineKarte);
        return;
    }
    // Names and values are matched by position, so both lists must grow together. The zoom is
    // passed as text, the form kartenOptionen parses; the category follows the name in brackets
    // only when it is filled in.
    core::WindowRegistry::open(parent, dm,
                               core::WindowCall{QString::fromLatin1(kOSMMapsWindow), QStringLiteral("Karte"),
                                                {"u_bezeichnung", "u_adr", "u_lat", "u_lon", "u_zoom", "u_einzel"},
                                                {w.pkat.trimmed().isEmpty() ? w.platzName : w.platzName + QStringLiteral(" (") + w.pkat.trimmed() + QLatin1Char(')'), adr,
                                                 w.koordN.trimmed(), w.koordO.trimmed(), QStringLiteral("16"), true}});
}

namespace {
void oeffneLageplan(core::TDataModule01& dm, const QString& dateiName) { core::dokumentZeigen(dm, dateiName); }
} // namespace

QString Dokumenten_VW(QWidget* parent, core::TDataModule01& dm, const LageplanBezug& b, const QString& dokart, const QString& titel) {
    // The 13 names and 13 values are paired by position; adding one means inserting at the same
    // place in both lists.
    const core::WindowResult r = core::WindowRegistry::open(
        parent, dm,
        core::WindowCall{QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten-Verwaltung"),
                         {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr", "ueb_dokart",
                          "ueb_titel", "Berecht"},
                         {true, b.hersteller, 0, b.gruppe, b.lfdNr, 0, 0, 0, 0, b.hArtNr, dokart, titel, core::dokumentRechte(dm)}});
    // The name of the document chosen in the window; the caller treats a blank one as no choice.
    return r.field(QStringLiteral("ueb_dokname")).toString();
}

void BtnLageplan1Click(QWidget* parent, core::TDataModule01& dm, const LageplanBezug& b) {
    core::Dokumente091Args a;
    a.u_010A = a.u_010 = b.platz;
    a.u_status = QStringLiteral(" ");
    a.u_text = a.u_dokart = QStringLiteral("Lageplan");
    // The first row found is the one shown. The question about assigning a plan comes only when
    // there is no row at all; a row without a file name ends the click without opening anything.
    const db::Rows plaene = core::SQL_VAKO091(dm, a);
    if (!plaene.isEmpty()) {
        if (const QString name = plaene.front().str(QStringLiteral("DateiName")); !name.trimmed().isEmpty()) oeffneLageplan(dm, name);
        return;
    }
    if (!MessageService::confirm(kKeinLageplan)) return;
    // A plan picked in the document window is shown straight away, without a second click.
    const QString name = Dokumenten_VW(parent, dm, b, QStringLiteral("Lageplan"), QStringLiteral("Lageplan ") + b.platzName);
    if (!name.trimmed().isEmpty()) oeffneLageplan(dm, name);
}

namespace {
const QString kGpsOrdner = QStringLiteral("c:\\jymgmbh\\daten");
const QString kGpsName = QStringLiteral("aktpos.pos");
} // namespace

// Folder and name are kept apart because reading is bound to the folder and deleting needs both.
// mapPath turns the Windows path into the one used on this machine.
QString gpsDatei() { return platform::mapPath(kGpsOrdner + QLatin1Char('\\') + kGpsName); }

// The result tells three cases apart: datei false means no readable file, datei true without
// coordinates means a file with unusable content, and both coordinates set means a position.
// BtnGPSClick answers each differently.
GpsPosition Lies_GPSPOS(const QString& datei) {
    GpsPosition g;
    // read through the program's data folder as opened: a link there (to the database, say) is not read
    QFile f;
    if (datei.isEmpty() || !platform::dateiAusPfad({kGpsOrdner}, datei).lesen(f)) return g;
    g.datei = true;
    QString zeile = QString::fromLocal8Bit(f.readLine());
    while (zeile.endsWith(QLatin1Char('\n')) || zeile.endsWith(QLatin1Char('\r'))) zeile.chop(1);
    // Example: in "48,1 | 11,5;" the bar is at index 5 and the size is 12. The latitude is the
    // first 4 characters, "48,1"; the longitude starts at index 7 and has 12 - 5 - 3 = 4
    // characters, "11,5".
    const qsizetype p = zeile.indexOf(QLatin1Char('|'));   // 0-based: characters before it are the latitude
    // Below 1 covers a missing bar (-1) and a bar at the very start, which leaves no latitude.
    if (zeile.trimmed().isEmpty() || p < 1) return g;
    // latitude, blank, "|", blank, longitude and one closing character
    QString n = zeile.left(p - 1).trimmed(), o = zeile.mid(p + 2, zeile.size() - p - 3).trimmed();
    core::A_Komma_zu_Punkt(n);
    core::A_Komma_zu_Punkt(o);
    bool okN = false, okO = false;
    n.toDouble(&okN);
    o.toDouble(&okO);
    // Both or neither is set, so a caller never gets half a position.
    if (okN && okO) {
        g.koordN = n;
        g.koordO = o;
    }
    return g;
}

QString gpsFrage(const QString& altN, const QString& altO, const QString& neuN, const QString& neuO) {
    return QStringLiteral("ACHTUNG:\r\n\r\nSollen die derzeit gespeicherten GPS-Werte\r\n") + altO + QStringLiteral(" - ") + altN +
           QStringLiteral("\r\nmit den aktuell neu ermittelten Werten:\r\n") + neuN + QStringLiteral(" - ") + neuO +
           QStringLiteral("\r\nüberschrieben werden?");
}

// Returns the new coordinates, or nothing when the stored ones are to stay.
std::optional<GpsKoordinaten> BtnGPSClick(const QString& koordN, const QString& koordO) {
    const QString datei = gpsDatei();
    const GpsPosition g = Lies_GPSPOS(datei);
    if (!g.datei) {
        MessageService::warning(kGpsNichtAktiv);
        return std::nullopt;
    }
    // Removed before the content is judged and before the question, so an unusable or declined
    // position is gone as well and the next click needs a new file.
    platform::entferneImOrdner(kGpsOrdner, kGpsName);   // read once: the next position is a new file
    if (!g.gueltig()) {
        MessageService::warning(kGpsUngueltig);
        return std::nullopt;
    }
    // Asks only when a latitude is already stored; into an empty field the position goes without a
    // question.
    if (!koordN.trimmed().isEmpty() && !MessageService::confirmDestructive(gpsFrage(koordN, koordO, g.koordN, g.koordO))) return std::nullopt;
    return GpsKoordinaten{g.koordN, g.koordO};
}

} // namespace playgrounds
