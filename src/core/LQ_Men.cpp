#include "core/LQ_Men.h"

#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/KundIdentErg.h"
#include "core/Vako_CreateDB.h"
#include "platform/MessageService.h"

namespace core {

using platform::MessageService;

bool isVereinDatabase(const TDataModule01& dm) { return dm.DBName == QLatin1String("VEREIN_001"); }

LqMenuRelease LQ_Menu_Freigabe(const TDataModule01& dm) {
    LqMenuRelease r;
    r.pdoxMigration = dm.GlZugriff > 8;
    const bool verein = isVereinDatabase(dm);
    auto tile = [&](int i, const char* caption) { r.tiles[size_t(i)] = {QString::fromUtf8(caption), true}; };
    tile(0, "KUNDEN-VW");
    tile(1, "KARTEI-KARTE");
    tile(2, "DOKUMENTE");
    tile(3, "BUCHHALTUNG");
    tile(4, "ZAHEIN-RECH");
    tile(5, "RECHNUNGEN");
    if (!verein) tile(6, "AUFTRAGS-Vw");
    tile(7, "KONTAKTE");
    r.terminPictures = !verein;
    const bool service = dm.GlZugriff == 99;
    r.showTest = r.showObjekteStamm = r.showAufgabenVerwaltung = service;
    if (dm.GlMandSys != 0) {
        r.pkIdentVisible = dm.GlLiZugriff001.size() != 1;   // one permitted customer: no picker, nobody activated
        r.spielplatzVerwaltungVisible = false;
        r.kundenBearbeitungVisible = true;
    }
    r.gefaehrdungEnabled = dm.GlZugriff >= 9;
    r.interessentenVisible = dm.GlMandant.toInt() <= 1;
    r.datenbankEnabled = r.datenbankErstellenVisible = r.exportEnabled = r.importEnabled = service;
    return r;
}

QString lqKonfText(const TDataModule01& dm) {
    return QStringLiteral("Server: ") + dm.DBServer + QLatin1Char(' ') + dm.DBName + QLatin1Char(' ');
}

bool LqMenuHost::assignCustomer(TDataModule01& dm, QChar u_adrart) { return Kunden_Zuordnung_LQ(dm, *this, u_adrart, b_neu); }

bool Kunden_Zuordnung_LQ(TDataModule01& dm, MenuHost& host, QChar u_adrart, bool& b_neu) {
    b_neu = false;
    if (dm.GlMandSys == 0) return true;
    // the active customer stays until another one is chosen
    dm.Gl_ObjLfdNr = 0;
    dm.Gl_ParentLfdNr = 0;
    dm.GlAktPrfArt = QStringLiteral(" ");
    dm.GlAktPrfDatum = QDate::currentDate();
    dm.GlParentLfdNr = 0;
    const KundIdentErg e = pickContact(host.hostWidget(), dm, u_adrart, QLatin1Char('U'), true, QString());
    if (e.Erg_LfdNr == 0) {
        if (e.Erg_Neu) {
            b_neu = true;
            dm.GlSuchName = e.Erg_SName;
            dm.GlKName1 = e.Erg_Name1;
            dm.GlKName2 = e.Erg_name2;
            dm.GlKPLZ = e.erg_plz;
            dm.GlKOrt = e.erg_ort;
            dm.GlKStrasse = e.erg_strasse;
        }
        host.setKundenPanel(QStringLiteral("kein Kunde aktiv "));
        return false;
    }
    if (u_adrart == QLatin1Char('K')) {
        dm.GlLfdNr001 = e.Erg_LfdNr;
        dm.GlSuchName = e.Erg_SName;
        dm.GlKName1 = e.Erg_Name1;
        dm.GlKName2 = e.Erg_name2;
        dm.GlKdNr = e.Erg_KdNR;
        dm.GlExtDBNr = e.Erg_DLDBNr;
        dm.GlKPLZ = e.erg_plz;
        dm.GlKOrt = e.erg_ort;
        dm.GlKStrasse = e.erg_strasse;
        dm.GlKKoordN = e.Erg_KoordN;
        dm.GlKKoordO = e.Erg_KoordO;
    }
    return true;
}

namespace {

using S = Step;

WindowCall win(const char* cls, const char* area, QStringList names = {}, QVariantList args = {}) {
    return WindowCall{QLatin1String(cls), QString::fromUtf8(area), std::move(names), std::move(args)};
}

const QStringList kKundenArgs = {"OArt", "VArt", "Aufruf", "Kunde"};
const QStringList kAbkArgs = {"u_sa", "u_abk"};
const QStringList kKarteiArgs = {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030",
                                 "u_lfdnr061", "u_btnwkz",   "u_vorlage",  "u_gesamt"};

QString noRightText(const TDataModule01& dm) {
    return QStringLiteral("Zugriff:\r\n\r\nAls Benutzer <") + dm.GlBenutzer + QStringLiteral("> haben Sie keine Berechtigung für diese Funktion!");
}

// The record card from the tile and menu (u_vorlage empty) and from the pictures on the tile.
MenuCommand kartei(const QString& id, const char* vorlage, bool fromPicture) {
    std::vector<Step> steps = {{S::Right, QStringLiteral("Karteikarte")}, {S::KarteiStrings}};
    if (fromPicture) steps.push_back({S::NoActiveCustomer});
    return MenuCommand{id, std::move(steps),
                       win("TFrmVAKO_Kartei", "Karteikarte", kKarteiArgs, {0, 0, 0, 0, 0, 0, "11111111111", QLatin1String(vorlage), "1"})};
}

} // namespace

std::vector<MenuCommand> lqCommands(const TDataModule01& dm, const QDate& today) {
    const QString kunde = QString::number(dm.GlLfdNr001);
    auto abk = [&](const char* id, const char* right, const char* sa, const char* a) {
        return MenuCommand{QString::fromUtf8(id), {{S::Right, QString::fromUtf8(right)}},
                           win("TFrm_AbkVw", "Kürzel-Verwaltung", kAbkArgs, {QLatin1String(sa), QLatin1String(a)})};
    };
    std::vector<MenuCommand> c = {
        // Stammdaten
        {"&Objekte-Stamm", {{S::Right, "Objekt-Stammdaten"}, {S::Reset}}, win("TFrm_SPP_Objekte_Stamm", "Objekte-Stamm")},
        abk("Kartei-Eingabearten", "Kürzelverwaltung-Kartei", "K", ""),
        abk("Feld-Inhalte", "Kürzelverwaltung-Feldinhalt", "FI", ""),
        abk("Allgemeine Kürzel", "Kürzelverwaltung-Allgemein", "A", ""),
        abk("Auftrags-Art Verwaltung", "Kürzelverwaltung-Kartei", "FI", "AUFTRAGSART"),
        {"Artikel-Verwaltung", {{S::Right, "Artikel-Verwaltung"}, {S::Reset}},
         win("TFrm_ArtikelVw", "Artikel-Verwaltung", {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"}, {false, "", "", 0, 0})},
        {"&Kontenrahmen Verwalten", {{S::Right, "Kontenrahmen"}, {S::Reset}},
         win("TFrm_KontenVw", "Kontenrahmen", {"u_kontonr", "u_kontogruppe"}, {"", ""})},
        {"&Benutzer-Verwaltung", {{S::Right, "Personal-Verwaltung"}, {S::Reset}},
         win("TFrm_Personal", "Personal-Verwaltung", kKundenArgs, {"M", "M", "S", ""})},
        {"&Interessenten", {{S::Right, "Adress-Verwaltung"}, {S::Reset}, {S::NoActiveCustomer}},
         win("TFrm_Kunden", "Interessenten", kKundenArgs, {"I", "I", "M", "0"})},
        {"Stammdaten aus CSV", {{S::Right, "Daten-Import"}}, win("TFrmVAKO_ImpCSV", "Stammdaten-Import")},
        // BEARBEITUNG
        {"&Spielplatz-Verwaltung", {{S::Right, "Objekte-Vw"}, {S::Hint, "Plätze werden geladen ..."}},
         win("TFrm_SPP_Objekte_2", "Spielplatz-Verwaltung", {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
             {0, 0, "S", "M", "V", false, false})},
        {"&Kunden-Bearbeitung", {{S::Right, "Kunden-Verwaltung"}, {S::ClearAtrNrS}, {S::Hint, "Kundendaten werden geladen ..."}, {S::Reset}},
         win("TFrm_Kunden", "Kunden-Verwaltung", kKundenArgs, {"I", "S", "M", kunde}), MenuCommand::After::PanelPlainThenFull},
        {"Auftrags-&Bearbeitung",
         {{S::Right, "Auftrags-Verwaltung"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::ClearAtrNrS}, {S::TransferStrings},
          {S::Hint, "Aufträge werden geladen ..."}},
         win("TFrm_AtrVw", "Auftrags-Verwaltung", {"u_lfdnr061", "u_lfdnr001", "u_MANr"}, {0, dm.GlLfdNr001, 0}),
         MenuCommand::After::Nothing, {}, [](const TDataModule01& d) { return QVariantList{0, d.GlLfdNr001, 0}; }},
        {"Auftrags-&Uebersicht", {{S::Right, "Auftrags-Verwaltung"}},
         win("TFrm_PrfAtrKalender", "Auftrags-Kalender", {"u_datum"}, {QDateTime(today, QTime(0, 0))})},
        {"A&ufgaben-Verwaltung", {{S::Right, "Aufgaben-Verwaltung"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::Reset}},
         win("TFrm_SPP_AufgabenVw", "Aufgaben-Verwaltung")},
        kartei(QStringLiteral("&Karteikarte, Dokumentation"), "", false),
        kartei(QStringLiteral("&Karteikarte|ImgKKAchtung"), "99", true),
        kartei(QStringLiteral("&Karteikarte|ImgVorlageTermine"), "7", true),
        {"Dokumenten-Verwaltung", {},
         win("TFrmA_DokuVW", "Dokumenten - Verwaltung",
             {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr", "ueb_dokart", "ueb_titel", "Berecht"},
             {false, 0, 0, 0, 0, 0, 0, 0, 0, "", "", "", 9})},
        // Buchhaltung
        {"&Buchungen", {{S::Right, "Buchhaltung"}, {S::Reset}}, win("TFrm_VAKO_Buchen", "Buchungen")},
        {"&Rechnungen ausbuchen", {{S::Right, "Zahlungseingang"}, {S::Reset}},
         win("TFrmVAKO_ZahEinVw", "Ausbuchen Rechnung", {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {false, 0, 0, ""})},
        {"Buchungs-Kontroll-Listen", {{S::Right, "Buchhaltung"}, {S::Reset}}, win("TFrmVAKO_BuchLi_Anf", "Buchungs-Kontroll-Listen")},
        {"Mahnwesen", {}, win("TFrmVAKO_Mahn", "Mahnwesen", {"u_lfdnr001"}, {0})},
        {"Rechnungen erstellen", {{S::Right, "Rechnung-Einzel"}},
         win("TFrmVAKO_Rech01", "Rechnungen erstellen", {"u_lfdnr_vako001", "u_lfdnr_vako061", "ParArt"}, {0, 0, " "})},
        // Datenhandling
        {"SQL-Datenbank erstellen", {{S::Right, "Objekt-Export"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::Reset}},
         win("TFrm_SPP_Export", "Datenbank-Export")},
        {"XML-Schnittstelle erstellen", {{S::Right, "Objekt_Export"}, {S::Assign}, {S::Panel}, {S::Refuse}, {S::Reset}},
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
         {}, MenuCommand::After::Nothing, [](TDataModule01& d) { Mandant_EinzelDB(d); }},
        {"TEST", {}, win("TFrmTest_VAKO001", "Test_VAKO001")},
        // tile "KONTAKTE"
        {"PFkt8", {{S::Right, "Adress-Verwaltung", noRightText(dm)}, {S::Reset}},
         win("TFrm_Kunden", "Adress-Verwaltung", kKundenArgs, {"I", "A", "M", "0"})},
    };
    return c;
}

bool PFkt1Click(TDataModule01& dm, LqMenuHost& host) {
    if (!Funktions_Zugriff(dm, QStringLiteral("Adress-Verwaltung"))) {
        MessageService::warning(noRightText(dm));
        return false;
    }
    dm.Gl_ObjLfdNr = 0;
    dm.Gl_ParentLfdNr = 0;
    QString mode = QStringLiteral("I");
    if (dm.GlLfdNr001 == 0 && !host.assignCustomer(dm, QLatin1Char('K'))) {
        if (!host.b_neu) return false;
        mode = QStringLiteral("N");   // new contact, prefilled from the search
    }
    host.setKundenPanel(Versorg_KundenPanel(dm, MenuKind::Business));
    WindowRegistry::open(host.hostWidget(), dm,
                         win("TFrm_Kunden", "Kunden-Verwaltung", kKundenArgs, {mode, "A", "M", QString::number(dm.GlLfdNr001)}));
    return true;
}

bool Mandant_EinzelDB(TDataModule01& dm, const QString& source, const QString& target) {
    const bool ok = Copy_Table(dm, source, target, QStringLiteral("VAKO033"), QStringLiteral("VAKO033"));
    MessageService::information(ok ? QStringLiteral("QVX-Datenbank:\r\n\r\nTestDatenbank mit Tabelle erweitert!")
                                   : QStringLiteral("QVX-Datenbank:\r\n\r\nFEHLER bei TestDatenbank ERWEITERUNG!"));
    return ok;
}

bool BtnEnde_LQ(TDataModule01& dm, const std::function<void(const QString&)>& showHint) {
    if (!MessageService::confirm(kFrageVerlassen)) return false;
    if (dm.GlModify && dm.GlZugriff < 99) Backup_DB(dm, MenuKind::Business, 0, showHint);
    return true;
}

} // namespace core
