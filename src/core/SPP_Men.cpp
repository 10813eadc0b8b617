/*
 * Decides what the playground main window shows and opens for the current user and customer.
 * Menu_Freigabe turns menu profile, access level and tenant mode into a release record for the
 * window, and may change the active customer in the shared data module on the way. sppCommands
 * builds the table that ties a menu id to preparatory steps and a window call. The other functions
 * count overdue inspections and format label texts.
 */
#include "core/SPP_Men.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "db/Conditions.h"
#include "db/Connection.h"

namespace core {

namespace {
// Tenant mode with exactly one permitted customer: that customer becomes the active one.
bool activateSingleCustomer(TDataModule01& dm) {
    // The caller makes sure the list has exactly one entry, as first() needs a non-empty list. An
    // entry that is no number, a missing connection or an unknown customer number leaves the
    // active customer as it was.
    bool ok = false;
    const int nr = dm.GlLiZugriff001.first().trimmed().toInt(&ok);
    if (!ok || !dm.connection) return false;
    const auto row = dm.db().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr=?"), {nr});
    if (!row) return false;
    const KundIdentErg e = kundIdentErg(*row);
    setActiveCustomer(dm, e, e.Erg_DLDBNr);
    return true;
}
} // namespace

SppMenuRelease Menu_Freigabe(TDataModule01& dm, bool& b_check_atr, bool& b_check_aufgaben) {
    SppMenuRelease r;
    releaseShared(dm, r);
    r.btnNullVisible = dm.GlMandSys != 0;
    const QString menu = dm.GlMenu;
    // The profile is read by position: a 1 in first place gives the full menu, a 1 only in second
    // place the same tiles without tile 6. So "10" is full, "01" is second, and "00" or an empty
    // profile leaves just tiles 0 to 2. The size checks keep a short profile from being read past
    // its end.
    const bool full = menu.size() >= 1 && menu[0] == QLatin1Char('1');
    const bool second = !full && menu.size() >= 2 && menu[1] == QLatin1Char('1');
    setTile(r, 0, "PLÄTZE");
    setTile(r, 1, "KARTEI-KARTE");
    setTile(r, 2, "LISTEN");
    if (full || second) {
        setTile(r, 3, "MONITORING");
        setTile(r, 4, "AUFGABEN");
        // Tile 5 is released without a caption because the window puts a label of its own there,
        // switched by aufgabenListeLabel.
        r.tiles[5] = {QString(), true};
        r.aufgabenListeLabel = true;
        if (full) setTile(r, 6, "AUFTRAGS-Vw");
        setTile(r, 7, "KONTAKTE");
        b_check_atr = true;
        b_check_aufgaben = true;
    }
    // Orders are checked under every profile, but b_check_aufgaben is set only in the branch above
    // and otherwise keeps the caller's value.
    b_check_atr = true;
    r.showDatenhandling = r.buchhaltungEnabled = dm.GlZugriff == 99;
    if (dm.GlMandSys != 0 && dm.GlLiZugriff001.size() == 1) r.singleCustomerActivated = activateSingleCustomer(dm);
    return r;
}

// For kinds other than QU the next due date is compared with today at midnight: due yesterday
// counts, due today does not yet. For QU the last inspection decides: 91 days ago counts, exactly
// 90 does not. A row with a NULL date meets neither comparison.
int overdueInspections(TDataModule01& dm, const QString& kind, const QDate& today) {
    db::Conditions w(dm.db().dialect());
    // In SQL a NULL compared with <> is not true, so rows without a Dauer_Entf need their own IS
    // NULL test; without it they would not be counted. The conditions on o also drop rows that
    // have no VAKO010 partner, so the LEFT JOIN below acts as an inner one.
    w.add(QStringLiteral("(b.LfdNr_VAKO010=b.Gruppe) AND (o.ObjektArt=1) AND (o.LoeDat IS NULL) "
                         "AND ((o.Dauer_Entf<>9) OR (o.Dauer_Entf IS NULL))"));
    if (dm.GlMandSys != 0 && dm.GlLfdNr001 > 0) w.equals(QStringLiteral("b.LfdNr_VAKO001"), dm.GlLfdNr001);
    w.equals(QStringLiteral("b.PruefArtKZ"), kind);
    // QU: the last operational inspection more than 90 days back
    if (kind == QLatin1String("QU")) w.compare(QStringLiteral("b.LetztPrf"), QStringLiteral("<"), QDateTime(today.addDays(-90), QTime(0, 0)));
    else w.compare(QStringLiteral("b.NextPrf"), QStringLiteral("<"), QDateTime(today, QTime(0, 0)));
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO017 b LEFT JOIN VAKO010 o ON (b.LfdNr_VAKO010=o.LfdNr)") + w.where(), w.binds())
        .toInt();
}

// Gives "überfällige HU bei 1 Platz" for 1, "überfällige HU bei 3 Plätzen" for 3, and an empty
// text for zero or less.
QString overdueLabel(const QString& kind, int count) {
    if (count <= 0) return {};
    return QStringLiteral("überfällige ") + kind + QStringLiteral(" bei ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" Platz") : QStringLiteral(" Plätzen"));
}

QString lastLoginText(TDataModule01& dm) {
    // MAX without GROUP BY returns one row even for an empty table, with NULL in it; the isValid
    // test turns that into an empty time.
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
// Each name list goes with value lists of the same length and order in sppCommands: seven values
// for the objects window, five for monitoring.
const QStringList kObjekte2Args = {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"};
const QStringList kMonitorArgs = {"u_register", "u_panel", "u_index", "u_PrfErgIdx", "U_PrfArtIdx"};
} // namespace

// The active customer's number is copied into the arguments here, so a table kept from before a
// customer change would still carry the old one.
std::vector<MenuCommand> sppCommands(const TDataModule01& dm, const QDate& today) {
    const QString kunde = QString::number(dm.GlLfdNr001);
    // The monitoring entries differ only in id and start values. "lblUeberfaellig_hu" becomes the
    // id "&Monitoring|lblUeberfaellig_hu" with u_PrfErgIdx 3 and U_PrfArtIdx 2, while the qu label
    // passes 3 and 1.
    auto monitoring = [&](const char* control, QVariantList args) {
        return MenuCommand{QStringLiteral("&Monitoring|") + QLatin1String(control),
                           {{S::Right, QStringLiteral("Objekt-Monitoring")}, {S::ClearAtrNrS}, {S::ClearAtrNrSOrg},
                            {S::AssignIfNoneSoft}, {S::Note}, {S::Reset}},
                           windowCall("TFrm_SPP_Monitoring_TMS", "Monitoring", kMonitorArgs, std::move(args))};
    };
    // Keep the ids identical to those in the window's menu table, ampersands and the trailing
    // space of "Material-Stamm " included, since a click is looked up by its id.
    std::vector<MenuCommand> c = {
        // Stammdaten
        {"Objekt-Befund-Stamm", {{S::Right, "Objekt-Stammdaten"}, {S::Reset}}, windowCall("TFrm_Objekt_Befund_Stamm", "Objekt-Befund-Stamm")},
        {"Material-Stamm ", {{S::Right, "Material-Stammdaten"}, {S::Reset}}, windowCall("TFrm_Material_Stamm", "Material-Stamm")},
        abkCommand("Fehlerklassen-Texte", "Verwaltung-Fehlerklassen-Texte", "FI", "FEHLERKLASSE"),
        abkCommand("Auftrags-Arten Verwalten", "Kürzelverwaltung-Kartei", "FI", "AUFTRAGSART"),
        {"ObjektKlassen -> Auftragsart", {{S::Right, "Kürzelverwaltung-Kartei"}}, windowCall("TFrm_AtrArt2Objekt", "Objektklassen und Auftragsarten")},
        artikelCommand("Artikel-Stamm"),
        kontenCommand("&Kontenrahmen-Stamm"),
        adressenCommand("Allgemeine &Adressen", dm),
        {"&Interessenten", {{S::Right, "Adress-Verwaltung"}, {S::Reset}, {S::ClearCustomer}},
         windowCall("TFrm_Kunden", "Interessenten", kKundenArgs, {"I", "I", "M", "0"})},
        // BEARBEITUNG
        {"&Spielplatz-Verwaltung",
         {{S::Right, "Objekte-Vw"}, {S::AssignIfNone}, {S::Panel}, {S::DivertBelow9}, {S::Hint, "Plätze werden geladen ..."}},
         windowCall("TFrm_SPP_Objekte_2", "Spielplatz-Verwaltung", kObjekte2Args, {0, 0, "S", "M", "V", false, false})},
        {"&Kunden-Bearbeitung",
         {{S::Right, "Kunden-Verwaltung"}, {S::ClearAtrNrS}, {S::Reset}, {S::Hint, "Kundendaten werden geladen ..."}},
         windowCall("TFrm_Kunden", "Kunden-Verwaltung", kKundenArgs, {"I", "S", "M", kunde}), MenuCommand::After::PanelPlainThenFull},
        {"Auftrags-&Bearbeitung",
         {{S::Right, "Auftrags-Verwaltung"}, {S::ClearAtrNrS}, {S::TransferStrings}, {S::Hint, "Aufträge werden geladen ..."}},
         windowCall("TFrm_AtrVw", "Auftrags-Verwaltung", {"u_lfdnr061", "u_lfdnr001", "u_MANr"}, {0, dm.GlLfdNr001, 0})},
        {"Auftrags-&Uebersicht", {{S::Right, "Auftrags-Verwaltung"}, {S::ClearAtrNrS}},
         windowCall("TFrm_PrfAtrKalender", "Auftrags-Kalender", {"u_datum"}, {QDateTime(today, QTime(0, 0))})},
        {"A&ufgaben-Verwaltung", {{S::Right, "Aufgaben-Verwaltung"}, {S::Assign}, {S::Refuse}, {S::Reset}},
         windowCall("TFrm_SPP_AufgabenVw", "Aufgaben-Verwaltung")},
        {"&Karteikarte, Dokumentation", {{S::Right, "Karteikarte"}, {S::KarteiStrings}},
         windowCall("TFrmVAKO_Kartei", "Karteikarte",
             {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz", "u_vorlage", "u_gesamt"},
             {dm.GlLfdNr001, 0, 0, 0, 0, 0, "11111111111", "", "1"})},
        {"&Karteikarte|ImgKKAchtung", {{S::Right, "Karteikarte"}, {S::KarteiStrings}},
         windowCall("TFrmVAKO_Kartei", "Karteikarte",
             {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz", "u_vorlage", "u_gesamt"},
             // the marker counts the due entries of every contact, so the view lists them all
             {0, 0, 0, 0, 0, 0, "11111111111", "0", "1"})},
        {"&Lagerplätze verwalten", {{S::Right, "Objekte-Vw"}, {S::Assign}, {S::Refuse}, {S::Hint, "Plätze werden geladen ..."}},
         windowCall("TFrm_SPP_Objekte_2", "Lagerplätze", kObjekte2Args, {0, 0, "L", "M", "V", false, false})},
        {"Flurnummern-Verwaltung", {},
         windowCall("TFrm_Flurstueck_VW", "Flurnummern-Verwaltung", {"u_pnr", "u_onr", "u_pname", "u_oname"}, {0, 0, "", ""})},
        // Controlling
        {"&Objekt/Listen", {{S::Right, "Spielplatz-Bericht"}, {S::TransferStrings}},
         windowCall("TFrm_SPP_BerichtAnford", "Berichte und Listen", {"u_liart", "u_SPPNr", "u_atrnrs", "u_datvon", "u_datbis", "u_fkbereich"},
             {" ", 0, "", "", "", 0}),
         MenuCommand::After::PanelPlainInTenantMode},
        {"&Aufgaben-Listen", {{S::Right, "Aufgaben-Verwaltung"}, {S::Assign}, {S::Refuse}, {S::TransferStrings}, {S::Reset}},
         windowCall("TFrm_SPP_AufgabenLi_Anf", "Aufgaben-Listen",
             {"SPP_Nr", "u_alle", "u_gewerk", "u_datvon", "u_datbis", "u_lfdnr001", "u_status", "u_sortierung"},
             {0, false, "", "", "", 0, 99, 99})},
        monitoring("PFkt4", {0, 0, 0, 0, 0}),
        monitoring("PFkt5", {2, 1, 2, 0, 0}),
        monitoring("IMGAtrAchtung", {3, 1, 3, 0, 0}),
        monitoring("lblUeberfaellig_hu", {0, 0, 0, 3, 2}),
        monitoring("lblUeberfaellig_qu", {0, 0, 0, 3, 1}),
        {"Objekt-&Kosten", {{S::AssignIfNone}, {S::Panel}, {S::Divert}}, windowCall("TFrm_SPP_ObjektKosten", "Objekt-Kosten")},
        {"Zählerstände", {{S::AssignIfNone}, {S::Panel}, {S::Divert}}, windowCall("TFrm_SPP_ObjektZaehler", "Zählerstände")},
        {"&Statistik", {}, windowCall("TFrm_a_SPP_Statistik", "Statistik")},
        // Datenhandling
        {"SQL-Datenbank erstellen", {{S::Right, "Objekt-Export"}, {S::Assign}, {S::Refuse}, {S::Reset}}, windowCall("TFrm_SPP_Export", "Datenbank-Export")},
        {"XML-Schnittstelle erstellen", {{S::Right, "Objekt-Export"}, {S::Assign}, {S::Refuse}, {S::Reset}},
         windowCall("TFrm_SPP_XMLOut", "XML-Export", {"SPP_Nr"}, {0})},
        {"Mandant -> Einzel-DB", {{S::Confirm, kFrageMandantEinzelDB}}, windowCall("TFrm_A_CreateMandant", "Mandanten-Datenbank")},
    };
    // The three bookkeeping ids named below are not in the list above, so the shared commands have
    // to be appended before abStufe sets the level.
    appendSharedCommands(c);
    // hidden or closed below the service level in this window (Menu_Freigabe): the data handling, the
    // task administration, the bookkeeping menu and the tenant copy
    abStufe(c, {"SQL-Datenbank erstellen", "XML-Schnittstelle erstellen", "A&ufgaben-Verwaltung", "Mandant -> Einzel-DB", "&Buchungen",
                "&Rechnungen ausbuchen", "Buchungs-Kontroll-Listen"},
            99);
    return c;
}

} // namespace core
