#include "core/SPP_Men.h"

#include "core/DataModule.h"
#include "db/Connection.h"

namespace core {

SppMenuRelease Menu_Freigabe(TDataModule01& dm, bool& b_check_atr, bool& b_check_aufgaben) {
    SppMenuRelease r;
    r.btnNullVisible = dm.GlMandSys != 0;
    r.pdoxMigration = dm.GlZugriff > 8;
    const QString menu = dm.GlMenu;
    const bool full = menu.size() >= 1 && menu[0] == QLatin1Char('1');
    const bool second = !full && menu.size() >= 2 && menu[1] == QLatin1Char('1');
    auto tile = [&](int i, const char* caption) { r.tiles[size_t(i)] = {QString::fromUtf8(caption), true}; };
    tile(0, "PLÄTZE");
    tile(1, "KARTEI-KARTE");
    tile(2, "LISTEN");
    if (full || second) {
        tile(3, "MONITORING");
        tile(4, "AUFGABEN");
        r.tiles[5] = {QString(), true};
        r.aufgabenListeLabel = true;
        if (full) tile(6, "AUFTRAGS-Vw");
        tile(7, "KONTAKTE");
        b_check_atr = true;
        b_check_aufgaben = true;
    }
    b_check_atr = true;
    if (dm.GlZugriff == 99) r.showTest = r.showDatenhandling = r.showAufgabenVerwaltung = true;

    if (dm.GlMandSys != 0) {
        if (dm.GlLiZugriff001.size() == 1) {
            bool ok = false;
            const int nr = dm.GlLiZugriff001.first().trimmed().toInt(&ok);
            if (ok && dm.connection) {
                if (auto row = dm.db().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr=?"), {nr})) {
                    dm.GlLfdNr001 = row->toInt(QStringLiteral("LfdNr"));
                    dm.GlKdNr = row->str(QStringLiteral("KdNr"));
                    dm.GlSuchName = row->str(QStringLiteral("SuchName"));
                    dm.GlKName1 = row->str(QStringLiteral("Name1"));
                    dm.GlKName2 = row->str(QStringLiteral("Name2"));
                    dm.GlExtDBNr = row->str(QStringLiteral("DLDBNr"));
                    dm.GlKPLZ = row->str(QStringLiteral("PLZS"));
                    dm.GlKOrt = row->str(QStringLiteral("Ort"));
                    dm.GlKStrasse = row->str(QStringLiteral("Strasse"));
                    dm.GlKKoordN = row->str(QStringLiteral("KoordN"));
                    dm.GlKKoordO = row->str(QStringLiteral("KoordO"));
                    r.singleCustomerActivated = true;
                }
            }
        } else {
            r.pkIdentVisible = true;
        }
        r.spielplatzVerwaltungVisible = false;
        r.kundenBearbeitungVisible = true;
    }
    if (dm.GlMandant.toInt() > 1) r.interessentenVisible = false;
    if (dm.GlZugriff == 99) {
        r.datenbankEnabled = r.datenbankErstellenVisible = true;
        r.exportEnabled = r.importEnabled = r.buchhaltungEnabled = true;
    }
    return r;
}

int overdueInspections(TDataModule01& dm, const QString& kind, const QDate& today) {
    QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM VAKO017 b LEFT JOIN VAKO010 o ON (b.LfdNr_VAKO010=o.LfdNr) "
        "WHERE (b.LfdNr_VAKO010=b.Gruppe) AND (o.ObjektArt=1) AND (o.LoeDat IS NULL) "
        "AND ((o.Dauer_Entf<>9) OR (o.Dauer_Entf IS NULL))");
    QVariantList binds;
    if (dm.GlMandSys != 0 && dm.GlLfdNr001 > 0) {
        sql += QStringLiteral(" AND (b.LfdNr_VAKO001=?)");
        binds << dm.GlLfdNr001;
    }
    sql += QStringLiteral(" AND (b.PruefArtKZ=?)");
    binds << kind;
    if (kind == QLatin1String("QU")) {
        // the last operational inspection more than 90 days back
        sql += QStringLiteral(" AND (b.LetztPrf<?)");
        binds << QDateTime(today.addDays(-90), QTime(0, 0));
    } else {
        sql += QStringLiteral(" AND (b.NextPrf<?)");
        binds << QDateTime(today, QTime(0, 0));
    }
    return dm.db().scalar(sql, binds).toInt();
}

QString overdueLabel(const QString& kind, int count) {
    if (count <= 0) return {};
    return QStringLiteral("überfällige ") + kind + QStringLiteral(" bei ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" Platz") : QStringLiteral(" Plätzen"));
}

QString lastLoginText(TDataModule01& dm) {
    const auto row = dm.db().first(QStringLiteral("SELECT MAX(EIN) AS letzter FROM VAKO029"));
    QString when;
    if (row) {
        const QDateTime t = row->dateTime(QStringLiteral("letzter"));
        when = t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
    }
    return QStringLiteral("letzte Anmeldung: ") + when;
}

} // namespace core

namespace core {

namespace {
using S = Step;
WindowCall win(const char* cls, const char* area, QStringList names = {}, QVariantList args = {}) {
    return WindowCall{QLatin1String(cls), QString::fromUtf8(area), std::move(names), std::move(args)};
}
const QStringList kObjekte2Args = {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"};
const QStringList kKundenArgs = {"OArt", "VArt", "Aufruf", "Kunde"};
const QStringList kAbkArgs = {"u_sa", "u_abk"};
const QStringList kMonitorArgs = {"u_register", "u_panel", "u_index", "u_PrfErgIdx", "U_PrfArtIdx"};
} // namespace

std::vector<MenuCommand> sppCommands(const TDataModule01& dm, const QDate& today) {
    const QString kunde = QString::number(dm.GlLfdNr001);
    const QString noRight = QStringLiteral("Zugriff:\r\n\r\nAls Benutzer <") + dm.GlBenutzer +
                            QStringLiteral("> haben Sie keine Berechtigung für diese Funktion!");
    auto abk = [&](const char* id, const char* right, const char* sa, const char* a) {
        return MenuCommand{QString::fromUtf8(id), {{S::Right, QString::fromUtf8(right)}},
                           win("TFrm_AbkVw", "Kürzel-Verwaltung", kAbkArgs, {QLatin1String(sa), QLatin1String(a)})};
    };
    auto monitoring = [&](const char* control, QVariantList args) {
        return MenuCommand{QStringLiteral("&Monitoring|") + QLatin1String(control),
                           {{S::Right, QStringLiteral("Objekt-Monitoring")}, {S::ClearAtrNrS}, {S::ClearAtrNrSOrg},
                            {S::AssignIfNoneSoft}, {S::Note}, {S::Reset}},
                           win("TFrm_SPP_Monitoring_TMS", "Monitoring", kMonitorArgs, std::move(args))};
    };
    std::vector<MenuCommand> c = {
        // Stammdaten
        {"Objekt-Befund-Stamm", {{S::Right, "Objekt-Stammdaten"}, {S::Reset}}, win("TFrm_Objekt_Befund_Stamm", "Objekt-Befund-Stamm")},
        {"Material-Stamm ", {{S::Right, "Material-Stammdaten"}, {S::Reset}}, win("TFrm_Material_Stamm", "Material-Stamm")},
        abk("Kartei-Eingabearten", "Kürzelverwaltung-Kartei", "K", ""),
        abk("Feld-Inhalte", "Kürzelverwaltung-Feldinhalt", "FI", ""),
        abk("Allgemeine Kürzel", "Kürzelverwaltung-Allgemein", "A", ""),
        abk("Fehlerklassen-Texte", "Verwaltung-Fehlerklassen-Texte", "FI", "FEHLERKLASSE"),
        abk("Auftrags-Arten Verwalten", "Kürzelverwaltung-Kartei", "FI", "AUFTRAGSART"),
        {"ObjektKlassen -> Auftragsart", {{S::Right, "Kürzelverwaltung-Kartei"}}, win("TFrm_AtrArt2Objekt", "Objektklassen und Auftragsarten")},
        {"Artikel-Stamm", {{S::Right, "Artikel-Verwaltung"}, {S::Reset}},
         win("TFrm_ArtikelVw", "Artikel-Verwaltung", {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"}, {false, "", "", 0, 0})},
        {"&Kontenrahmen-Stamm", {{S::Right, "Kontenrahmen"}, {S::Reset}},
         win("TFrm_KontenVw", "Kontenrahmen", {"u_kontonr", "u_kontogruppe"}, {"", ""})},
        {"&Benutzer-Verwaltung", {{S::Right, "Personal-Verwaltung"}, {S::Reset}},
         win("TFrm_Personal", "Personal-Verwaltung", kKundenArgs, {"M", "M", "S", ""})},
        {"Allgemeine &Adressen", {{S::Right, "Adress-Verwaltung", noRight}, {S::Reset}},
         win("TFrm_Kunden", "Adress-Verwaltung", kKundenArgs, {"I", "A", "M", "0"})},
        {"&Interessenten", {{S::Right, "Adress-Verwaltung"}, {S::Reset}, {S::ClearCustomer}},
         win("TFrm_Kunden", "Interessenten", kKundenArgs, {"I", "I", "M", "0"})},
        {"Stammdaten aus CSV", {{S::Right, "Daten-Import"}}, win("TFrmVAKO_ImpCSV", "Stammdaten-Import")},
        // BEARBEITUNG
        {"&Spielplatz-Verwaltung",
         {{S::Right, "Objekte-Vw"}, {S::AssignIfNone}, {S::Panel}, {S::DivertBelow9}, {S::Hint, "Plätze werden geladen ..."}},
         win("TFrm_SPP_Objekte_2", "Spielplatz-Verwaltung", kObjekte2Args, {0, 0, "S", "M", "V", false, false})},
        {"&Kunden-Bearbeitung",
         {{S::Right, "Kunden-Verwaltung"}, {S::ClearAtrNrS}, {S::Reset}, {S::Hint, "Kundendaten werden geladen ..."}},
         win("TFrm_Kunden", "Kunden-Verwaltung", kKundenArgs, {"I", "S", "M", kunde}), MenuCommand::After::PanelPlainThenFull},
        {"Auftrags-&Bearbeitung",
         {{S::Right, "Auftrags-Verwaltung"}, {S::ClearAtrNrS}, {S::TransferStrings}, {S::Hint, "Aufträge werden geladen ..."}},
         win("TFrm_AtrVw", "Auftrags-Verwaltung", {"u_lfdnr061", "u_lfdnr001", "u_MANr"}, {0, dm.GlLfdNr001, 0})},
        {"Auftrags-&Uebersicht", {{S::Right, "Auftrags-Verwaltung"}, {S::ClearAtrNrS}},
         win("TFrm_PrfAtrKalender", "Auftrags-Kalender", {"u_datum"}, {QDateTime(today, QTime(0, 0))})},
        {"A&ufgaben-Verwaltung", {{S::Right, "Aufgaben-Verwaltung"}, {S::Assign}, {S::Refuse}, {S::Reset}},
         win("TFrm_SPP_AufgabenVw", "Aufgaben-Verwaltung")},
        {"&Karteikarte, Dokumentation", {{S::Right, "Karteikarte"}, {S::KarteiStrings}},
         win("TFrmVAKO_Kartei", "Karteikarte",
             {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz", "u_vorlage", "u_gesamt"},
             {dm.GlLfdNr001, 0, 0, 0, 0, 0, "11111111111", "", "1"})},
        {"&Karteikarte|ImgKKAchtung", {{S::Right, "Karteikarte"}, {S::KarteiStrings}},
         win("TFrmVAKO_Kartei", "Karteikarte",
             {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz", "u_vorlage", "u_gesamt"},
             {dm.GlLfdNr001, 0, 0, 0, 0, 0, "11111111111", "0", "1"})},
        {"Dokumenten-Verwaltung", {},
         win("TFrmA_DokuVW", "Dokumenten - Verwaltung",
             {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr", "ueb_dokart", "ueb_titel", "Berecht"},
             {false, 0, 0, 0, 0, 0, 0, 0, 0, "", "", "", 9})},
        {"&Lagerplätze verwalten", {{S::Right, "Objekte-Vw"}, {S::Assign}, {S::Refuse}, {S::Hint, "Plätze werden geladen ..."}},
         win("TFrm_SPP_Objekte_2", "Lagerplätze", kObjekte2Args, {0, 0, "L", "M", "V", false, false})},
        {"Flurnummern-Verwaltung", {},
         win("TFrm_Flurstueck_VW", "Flurnummern-Verwaltung", {"u_pnr", "u_onr", "u_pname", "u_oname"}, {0, 0, "", ""})},
        // Buchhaltung
        {"&Buchungen", {{S::Right, "Buchhaltung"}, {S::Reset}}, win("TFrm_VAKO_Buchen", "Buchungen")},
        {"&Rechnungen ausbuchen", {{S::Right, "Zahlungseingang"}, {S::Reset}},
         win("TFrmVAKO_ZahEinVw", "Ausbuchen Rechnung", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {false, 0, 0, ""})},
        {"Buchungs-Kontroll-Listen", {{S::Right, "Buchhaltung"}, {S::Reset}}, win("TFrmVAKO_BuchLi_Anf", "Buchungs-Kontroll-Listen")},
        // Controlling
        {"&Objekt/Listen", {{S::Right, "Spielplatz-Bericht"}, {S::TransferStrings}},
         win("TFrm_SPP_BerichtAnford", "Berichte und Listen", {"u_liart", "u_SPPNr", "u_atrnrs", "u_datvon", "u_datbis", "u_fkbereich"},
             {" ", 0, "", "", "", 0}),
         MenuCommand::After::PanelPlainInTenantMode},
        {"&Aufgaben-Listen", {{S::Right, "Aufgaben-Verwaltung"}, {S::Assign}, {S::Refuse}, {S::TransferStrings}, {S::Reset}},
         win("TFrm_SPP_AufgabenLi_Anf", "Aufgaben-Listen",
             {"SPP_Nr", "u_alle", "u_gewerk", "u_datvon", "u_datbis", "u_lfdnr001", "u_status", "u_sortierung"},
             {0, false, "", "", "", 0, 99, 99})},
        monitoring("PFkt4", {0, 0, 0, 0, 0}),
        monitoring("PFkt5", {2, 1, 2, 0, 0}),
        monitoring("IMGAtrAchtung", {3, 1, 3, 0, 0}),
        monitoring("lblUeberfaellig_hu", {0, 0, 0, 3, 2}),
        monitoring("lblUeberfaellig_qu", {0, 0, 0, 3, 1}),
        {"Objekt-&Kosten", {{S::AssignIfNone}, {S::Panel}, {S::Divert}}, win("TFrm_SPP_ObjektKosten", "Objekt-Kosten")},
        {"Zählerstände", {{S::AssignIfNone}, {S::Panel}, {S::Divert}}, win("TFrm_SPP_ObjektZaehler", "Zählerstände")},
        {"&Statistik", {}, win("TFrm_a_SPP_Statistik", "Statistik")},
        // Datenhandling
        {"SQL-Datenbank erstellen", {{S::Right, "Objekt-Export"}, {S::Assign}, {S::Refuse}, {S::Reset}}, win("TFrm_SPP_Export", "Datenbank-Export")},
        {"XML-Schnittstelle erstellen", {{S::Right, "Objekt_Export"}, {S::Assign}, {S::Refuse}, {S::Reset}},
         win("TFrm_SPP_XMLOut", "XML-Export", {"SPP_Nr"}, {0})},
        // Administration
        {"Firmen-&Stammdaten", {{S::Right, "Firmen-Stammdaten"}}, win("TFrm_FStamm", "Firmen-Stammdaten", {"ParArt"}, {""})},
        {"&Buchhaltungs-Parameter", {{S::Right, "Buchhaltung"}}, win("TFrmBuchPar", "Buchhaltungs-Parameter")},
        {"Wechsel Datenbank",
         {{S::Warn, "ACHTUNG ACHTUNG\r\n\r\nSie sind im Begriff die Datenbank zu wechseln!\r\nWenn Sie sich nicht SICHER sind, brechen Sie ab!"}},
         {}},
        {"Datenbank erstellen",
         {{S::Confirm, "ACHTUNG ACHTUNG\r\n\r\nSie sind im Begriff eine NEUE Datenbank anzulegen!\r\nSoll der Vorgang fortgeführt werden?"}},
         win("TFrm_A_CreateMandant", "Mandanten-Datenbank")},
        {"Mandant -> Einzel-DB",
         {{S::Confirm, "ACHTUNG ACHTUNG\r\n\r\nSie sind im Begriff Daten aus der Mandanten-Datenbank \r\nin die Einzeldatenbank zu übernehmen\r\n\r\n"
                       "Soll der Vorgang fortgeführt werden?"}},
         win("TFrm_A_CreateMandant", "Mandanten-Datenbank")},
        {"TEST", {}, win("TFrmTest_VAKO001", "Test_VAKO001")},
    };
    return c;
}

} // namespace core
