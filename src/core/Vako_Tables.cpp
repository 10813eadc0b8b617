/*
 * Keeps the layout of the program's tables as text and turns it, once per process, into the
 * db::TableDef objects that table creation and the schema check work from. Each Layout row passes
 * through build, which parses the columns and gathers indexes from the row itself, from small side
 * tables and from the declared number series. The finished list sits in a static of vakoTables;
 * vakoTable hands out pointers into it, also for a per-customer name with a numeric suffix. The
 * web application's tables form a separate list that the schema check does not visit.
 * registerVakoTables gives the names of both lists to the resolver.
 */
#include "core/Vako_Tables.h"

#include "core/DataModule.h"
#include "core/Series.h"
#include "core/RowStamp.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace core {
namespace {

// Row head and tail shared by most tables.
#define VK_TREE "Mandant Integer, LfdNr Integer, Gruppe Integer, TreeTitle varchar(32), TreeImageIndex Integer, " \
                "TreeSort1 varchar(16), TreeSort2 varchar(16), TreeSort3 varchar(16), "
// The text ends in a comma and a blank, so further columns must follow it; VK_TREE, HEAD and
// HEAD_NSORT end the same way. The macros are string literals that the compiler joins with their
// neighbours, so a comma forgotten between two pieces still compiles but runs two columns
// together.
#define VK_STAMP "ErstDat DateTime, AendDat DateTime, LoeDat DateTime, ErstKenn varchar(16), AendKenn varchar(16), LoeKenn varchar(16), "
#define HEAD VK_TREE VK_STAMP
// NSort goes between the tree columns and the stamp columns, not at the end; since the text is in
// creation order, a table made with this head has it at that place.
#define HEAD_NSORT VK_TREE "NSort Integer, " VK_STAMP
// No comma at the end, unlike the heads, so TAIL may close a layout. A layout with more columns
// after it starts the next piece with a comma, as VAKO001 does before ExtDBNr.
#define TAIL "APZ_Nr Integer, Extern Integer"

// unique index on LfdNr / identity numbers the rows / no unique index; the numbering series of
// core/Series.h add their own indexes
enum Key { ByLfdNr, OwnKey, NoKey };

// One row of kLayouts, still raw text. The index list is a std::initializer_list, which does not
// own its elements: it works because kLayouts has static storage, whereas a Layout made inside a
// function could not take its list along when it is returned.
struct Layout {
    // The side tables below and the number series are matched against this spelling, case
    // included.
    const char* name;
    // Name and type pairs separated by commas; a new database gets them in this order, with those
    // of later behind them.
    const char* columns;   // creation order
    // build appends these to columns, so a new database has them from the start as well; an older
    // one gets them from the schema check.
    const char* later;     // added by upgrades or used by later versions
    // Only ByLfdNr makes build add the unique index on LfdNr. OwnKey and NoKey both lead to none
    // there; they differ in the layout, where an OwnKey table has an identity column (SLfdNr in
    // VAKO065, LfdNr in the others) and a NoKey table has not.
    Key key;
    // further indexes: "Col1,Col2". Every link or date column a list or check filters on has one, or
    // the engine reads the whole table per call.
    std::initializer_list<const char*> indexes;
};

// Columns of the objects table; A_VAKO010 copies its layout.
#define VAKO010_COLUMNS HEAD_NSORT \
    "LfdNr_VAKO001 Integer, LfdNr_VAKO002 Integer, LfdNr_VAKO005 Integer, ObjektArt Integer, ObjektKat Integer, " \
    "ObjektKlasse varchar(20), ObjektBezeichnung varchar(120), ObjektIdNr varchar(25), FallSchutz varchar(80), " \
    "ObjektStandort varchar(80), KoordN varchar(30), KoordO varchar(30), Hersteller varchar(40), LfdNr_Hersteller Integer, " \
    "Modellname varchar(50), Garantie Date, Inbetrieb Date, AusserBetrieb Date, PrfAbstand_HU Integer, PrfEinheit_HU varchar(10), " \
    "PrfAbstand_QU Integer, PrfEinheit_QU varchar(10), PrfAbstand_RK Integer, PrfEinheit_RK varchar(10), LetztBefund varchar(20), " \
    "LetztBefundDat DateTime, OrdnungsNr Integer, LetztDatumHU DateTime, LetztStatusHU Integer, LetztDatumQU DateTime, " \
    "LetztStatusQU Integer, LetztDatumRK DateTime, LetztStatusRK Integer, Letzt_Prf_Datum DateTime, Letzt_Prf_Status Integer, " \
    "LfdNr_Objektklasse varchar(5), HygieneKontr Integer, BildNr varchar(20), Bild1 image, Status0 varchar(1), " \
    "Status0Datum DateTime, Status0Info varchar(64), Status1 varchar(1), Status1Datum DateTime, Status1Info varchar(64), " \
    "KostenStelle varchar(25), Dauer_AtrNr varchar(25), " TAIL ", Letzt_DatumIM Date, Letzt_DatumEM Date"
// Used with VAKO010_COLUMNS by both VAKO010 and A_VAKO010, so a column added in either macro
// reaches both tables and the per-customer copies of VAKO010. The indexes are not shared; each
// table lists its own.
#define VAKO010_LATER \
    "Ort_OT varchar(50), HArtNr varchar(25), HSerNr varchar(25), HWartEmpf varchar(20), Fehlerklasse Integer, " \
    "SperrDatum Date, EntferntDat Date, Dauer_Entf Integer, ObjektKlassenId Integer, olfdnr Integer, ogruppe Integer, " \
    "FallschutzID Integer"

// To add a column, extend columns or later: a new database gets it on creation, an existing one on
// the next ensureSchema run, which also widens a varchar that was given a larger length here.
// Index entries are split at commas without trimming, so they must hold no blanks. A table whose
// behaviour is asked for through tableBehaviour needs a RowStamp declared as well, or that call
// throws. Each name should stand once, since the lookup keeps the first.
const Layout kLayouts[] = {
    // contacts, staff and system
    {"VAKO001", HEAD
     "KdNr varchar(10), AdrArt varchar(19), SuchName varchar(30), Name1 varchar(50), Name2 varchar(50), Name3 varchar(50), "
     "Name4 varchar(50), Anrede1 varchar(30), Anrede2 varchar(30), Strasse varchar(50), Postfach varchar(50), Ort varchar(50), "
     "PLZS varchar(8), PLZP varchar(8), LKZ varchar(3), Telefon varchar(20), Telefax varchar(20), Mobil varchar(20), "
     "EMail varchar(80), WWW varchar(80), Status varchar(1), LfdNr_VAKO005 Integer, LfdNr_LKon varchar(3), LfdNr_ZKon varchar(3), "
     "Bemerkung varchar(1000), " TAIL ", ExtDBNr varchar(10), DLDBNr varchar(10)",
     "KoordN varchar(30), KoordO varchar(30), GueltBis Date, RefKdNr Integer, PRXBSNr varchar(100), PRXLANrN varchar(100), "
     "PRXPraxArt varchar(100), PRXFach varchar(100), PRXKV varchar(100)",
     ByLfdNr, {"KdNr", "SuchName"}},
    {"VAKO002", HEAD
     "LfdNr_Vako001 Integer, SuchName varchar(30), Name1 varchar(50), Name2 varchar(50), Name3 varchar(50), Anrede1 varchar(30), "
     "Anrede2 varchar(30), Strasse varchar(50), Postfach varchar(50), Ort varchar(50), PLZS varchar(8), PLZP varchar(8), "
     "LKZ varchar(3), Telefon varchar(20), Mobil varchar(20), Telefax varchar(20), EMail varchar(80), WWW varchar(80), "
     "Status varchar(1), Abteilung varchar(40), Beruf varchar(40), Stellung varchar(40), Vorgesetzter varchar(40), "
     "Bemerkung varchar(1000), " TAIL,
     "", ByLfdNr, {"LfdNr_Vako001"}},
    {"VAKO003", HEAD
     "LfdNr_VAKO001 Integer, GueltVon Date, GueltBis Date, AbrRythmus Integer, AbrRythmZeitp Integer, AbrArt Integer, "
     "AbrFahrtKosten varchar(5), AbrKmKosten decimal(16,2), AbrAnfPauschale decimal(16,2), AbrAnfKm Integer, AbrAnfZone Integer, "
     "StdSatz1 decimal(10,2), StdSatz2 decimal(10,2), StdSatz3 decimal(10,2), StdSatz4 decimal(10,2), ZKond Integer, "
     "BruttoStd decimal(10,2), VorOrtFaktor decimal(10,2), " TAIL,
     "ABEErteilt Date, MandReferenz varchar(35), IBAN varchar(34), BIC varchar(11), DBName varchar(50)",
     ByLfdNr, {"LfdNr_VAKO001"}},
    // Kennwort holds argon2id digest strings, hence 128 characters
    {"VAKO005", HEAD
     "SuchName varchar(30), Name1 varchar(50), Name2 varchar(50), Name3 varchar(50), Name4 varchar(50), PersonalNr varchar(20), "
     "GebDat Date, Kostenstelle varchar(20), Dienstleister Integer, Anrede1 varchar(30), Anrede2 varchar(30), Strasse varchar(50), "
     "Postfach varchar(50), Ort varchar(50), PLZS varchar(8), PLZP varchar(8), LKZ varchar(3), Telefon varchar(20), "
     "Telefax varchar(20), Mobil varchar(20), EMail varchar(80), WWW varchar(80), Status varchar(1), TaetigAb Date, "
     "TaetigBis Date, LfdNr_LKon varchar(3), LfdNr_ZKon varchar(3), Bemerkung varchar(1000), Kennwort varchar(128), "
     "Funktion Integer, Zugriff Integer, " TAIL ", Menu varchar(25), DLDBNr Integer",
     "", ByLfdNr, {}},
    {"VAKO009",
     "Mandant Integer, LfdNr identity, Gruppe Integer, KdNr integer, SA varchar(30), TreeTitle varchar(40), TreeImageIndex Integer, "
     "ErstDat DateTime, AendDat DateTime, LoeDat DateTime, ErstKenn varchar(16), AendKenn varchar(16), LoeKenn varchar(16), "
     "Datum Date, LfdNr_VAKO010 Integer, Gruppe_VAKO010 Integer, Lfdnr_VAKO001 Integer, Bemerkung varchar(100)",
     "", OwnKey, {"LfdNr_VAKO010"}},
    // the last one answers the joins of a finding's object and playground (customer, kind, removal) from the
    // index alone: the defects of a year join some 50,000 objects
    {"VAKO010", VAKO010_COLUMNS, VAKO010_LATER, ByLfdNr,
     {"Gruppe", "LfdNr_VAKO001,ObjektArt", "LfdNr,Gruppe,ObjektArt,LfdNr_VAKO001,Dauer_Entf", "ObjektKlassenId"}},
    {"VAKO011", HEAD
     "LfdNr_VAKO001 Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010 Integer, LfdNr_VAKO010_A Integer, LfdNr_A_VAKO010 Integer, "
     "LfdNr_VAKO030 Integer, LfdNr_VAKO060 Integer, LfdNr_VAKO061 Integer, AtrNr varchar(20), PersNr varchar(20), DokDat Date, "
     "SA varchar(20), Text varchar(120), ZText varchar(1), ZBild varchar(1), Status varchar(1), VorlageDatum DateTime, "
     "Erledigt DateTime, FaktPos bit, ABNr Integer, LSNr Integer, ReNr Integer, ZeitAngabe bit, ZeitVon DateTime, "
     "ZeitBis DateTime, NettoZeit Integer, BruttoZeit Integer, VerrechnenZeit bit, Regiezeit bit, VerrechnenAnfZeit bit, "
     "FahrStrecke decimal(16,2), FahrZeit Integer, VerrechnenAnfKm bit, Ticket_1 Integer, Ticket_2 Integer, " TAIL,
     "LfdNr_VAKO040 Integer, Zuordnung1 varchar(50)", ByLfdNr,
     {"LfdNr_VAKO001", "LfdNr_VAKO010", "LfdNr_VAKO010_A", "LfdNr_VAKO030", "Erledigt,LoeKenn,VorlageDatum", "LfdNr_VAKO061"}},
    {"VAKO012", HEAD
     "Adr_Name varchar(50), Adr_Strasse varchar(50), Adr_Zusatz varchar(59), Adr_PLZ varchar(8), Adr_Ort varchar(50), "
     "Adr_OZusatz varchar(50), " TAIL,
     "LfdNr_VAKO010 Integer", ByLfdNr, {"LfdNr_VAKO010"}},
    {"VAKO013", HEAD
     "FirmenAbk varchar(10), Bezeichnung varchar(80), Name1 varchar(80), Name2 varchar(80), Name3 varchar(80), Name4 varchar(80), "
     "Strasse varchar(60), PLZ varchar(5), LKZ varchar(5), Ort varchar(40), Postfach varchar(20), PfPLZ varchar(5), "
     "Tel1 varchar(20), Tel2 varchar(20), Tel3 varchar(20), Fax varchar(20), EMail varchar(80), WWW varchar(80), "
     "Bank1 varchar(50), Kto1 varchar(20), BLZ1 varchar(10), IBAN1 varchar(34), BIC1 varchar(11), Bank2 varchar(40), "
     "Kto2 varchar(20), BLZ2 varchar(10), IBAN2 varchar(34), BIC2 varchar(11), Bank3 varchar(40), Kto3 varchar(20), "
     "BLZ3 varchar(10), IBAN3 varchar(34), BIC3 varchar(11), StNr varchar(20), USTId varchar(20), Register varchar(100), " TAIL,
     "MandantenSystem Integer, GlaeubigerId varchar(50), KoordN varchar(30), KoordO varchar(30)", ByLfdNr, {}},
    {"VAKO014", HEAD "WSNr varchar(10), SA_1 varchar(20), SA_2 varchar(20), Einstellung varchar(100), " TAIL,
     "", ByLfdNr, {"SA_1,SA_2"}},
    {"VAKO015", HEAD
     "LfdNr_VAKO010 Integer, LfdNr_VAKO010_A Integer, LfdNr_VAKO020 Integer, LfdNr_VAKO040 Integer, LfdNr_VAKO041 Integer, "
     "BelegDat Date, BelegNr varchar(25), Betrag decimal(16,2), WKZ varchar(5), Steuer decimal(16,2), Vorgang varchar(100), "
     "KostenArt varchar(25), VKonto varchar(6), GKonto varchar(6), Kostenstelle varchar(25), Betrieb varchar(25), "
     "AtrNr varchar(25), DebKredNr integer, DebKredKto integer, DebKredName varchar(40), ZeitNetto DateTime, "
     "VerrSatz decimal(16,2), AbschrDauer integer, LebensDauer integer, Dokument varchar(100), " TAIL,
     "HHJahr Integer, Vermoegen Integer", ByLfdNr, {"LfdNr_VAKO010", "LfdNr_VAKO010_A", "BelegDat"}},
    {"VAKO016", HEAD_NSORT
     "LfdNr_VAKO001 Integer, LfdNr_VAKO010 Integer, ObjektIdNr varchar(25), Umgebung varchar(100), Platzart varchar(100), "
     "Schild Integer, SchildInhalt varchar(200), SchildAngaben varchar(20), Eingang varchar(100), Umfriedung varchar(100), "
     "Zustand varchar(100), Nutzung varchar(40), Zielgruppe varchar(80), ZielAlter varchar(20), Hygiene varchar(100), "
     "Bemerkung varchar(200), Bewertung Integer, BildNr varchar(20), Bild1 image, " TAIL,
     "PFlaeche Integer", ByLfdNr, {"LfdNr_VAKO010"}},
    {"VAKO017", HEAD_NSORT
     "LfdNr_VAKO001 Integer, LfdNr_VAKO010 Integer, ObjektIdNr varchar(25), PruefArtKZ varchar(5), PruefArt varchar(80), "
     "PruefAbstand Integer, Einheit varchar(10), LetztPrf DateTime, LetztStatus Integer, Bemerkung varchar(100), APZ_Nr Integer",
     "PruefLfdNr Integer, NextPrf DateTime", ByLfdNr, {"LfdNr_VAKO010"}},
    {"VAKO018", HEAD_NSORT "LfdNr_VAKO001 Integer, LfdNr_VAKO010 Integer, SA varchar(10), Text varchar(80), APZ_Nr Integer",
     "", ByLfdNr, {"LfdNr_VAKO010"}},
    {"VAKO019", HEAD_NSORT
     "U_Datum Date, LfdNr_VAKO010 Integer, Gruppe_VAKO010_alt Integer, Gruppe_VAKO010_neu Integer, APZ_Nr Integer",
     "", ByLfdNr, {"LfdNr_VAKO010"}},
    {"VAKO020", HEAD
     "ObjektArt Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010 Integer, LfdNr_VAKO001 Integer, LfdNr_VAKO041 Integer, "
     "AtrNrS varchar(25), Befund_Art varchar(5), Kurztext varchar(80), Befund1 varchar(1000), Fehlerklasse Integer, "
     "Bildnummer varchar(20), Prf_Datum DateTime, Start DateTime, Ende DateTime, Bericht DateTime, Letzt_Dat DateTime, "
     "Letzt_FK Integer, " TAIL,
     "Letzt_FK_Entf Integer", ByLfdNr, {"LfdNr_VAKO010,Prf_Datum,Letzt_FK", "LfdNr_VAKO010,Letzt_Dat", "Gruppe", "AtrNrS", "ErstDat,Letzt_FK,LfdNr_VAKO010,LfdNr", "Befund_Art,ErstDat", "Befund_Art,Prf_Datum", "Prf_Datum,ObjektArt", "LfdNr_VAKO001,Prf_Datum,ObjektArt"}},
    {"VAKO021",
     "Mandant Integer, LfdNr identity, ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), "
     "LoeDat DateTime, LoeKenn varchar(16), ObjektArt Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010 Integer, "
     "Gruppe_VAKO010 Integer, LfdNr_VAKO020 Integer, Kurztext varchar(80), Langtext varchar(250), Behoben bit",
     "", OwnKey, {"LfdNr_VAKO020"}},
    {"VAKO028", HEAD
     "LfdNr_VAKO005 Integer, PersonalNr varchar(20), Funktion varchar(40), Vollzugriff integer, Aendern integer, Lesen integer, "
     "Schreiben integer, Bemerkung varchar(40), " TAIL,
     "", ByLfdNr, {"LfdNr_VAKO005"}},
    {"VAKO029",
     "Mandant Integer, LfdNr Integer, Gruppe Integer, TreeTitle varchar(32), ErstKenn varchar(16), ErstDat DateTime, "
     "EIN DateTime, AUS DateTime, LfdNr_VAKO005 Integer, PersonalNr varchar(20), ApzCode varchar(20), PrgFkt varchar(40), "
     "Benutzer varchar(40), " TAIL ", PrgVer varchar(10), WebInfo varchar(200)",
     "", ByLfdNr, {}},
    {"VAKO040", HEAD
     "LfdNr_VAKO001 Integer, LfdNr_VAKO001_A Integer, LfdNr_VAKO002 Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010 Integer, "
     "LfdNr_VAKO010_A Integer, LfdNr_VAKO011 Integer, LfdNr_VAKO020 Integer, LfdNr_VAKO041 Integer, LfdNr_AtrNehmer Integer, "
     "Kurztext varchar(80), Aufgabe varchar(1000), Prioritaet Integer, Gewerk varchar(80), Name varchar(50), Termin Date, "
     "Datum Date, Vorlage Date, Druck_Datum Date, Atr_Datum Date, Atr_Nummer varchar(20), Kontrolle Date, Ergebnis Integer, "
     "ErgBemerkung varchar(80), ErgBemerkung2 varchar(240), ErgOrdNr Integer, Erledigt Date, Bildnummer varchar(20), "
     "Bericht Date, " TAIL,
     "ErgOrdNr_Entf Integer", ByLfdNr,
     {"LfdNr_VAKO010", "LfdNr_VAKO020", "Erledigt,Mandant,Vorlage", "Datum", "LfdNr_VAKO010_A", "LfdNr_VAKO001_A"}},
    {"VAKO041", HEAD
     "ObjektArt Integer, Meld_Dat Date, Meld_Name varchar(50), Erl_Dat Date, Erl_Name varchar(50), Erl_ZeitVon datetime, "
     "Erl_ZeitBis datetime, Erl_ZeitNetto Integer, Fehlerklasse Integer, Sperr_Kz Integer, Entf_Kz Integer, "
     "LfdNr_VAKO001 Integer, LfdNr_VAKO002 Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010 Integer, LfdNr_VAKO020 Integer, "
     "LfdNr_VAKO040 Integer, PAtrNrS varchar(25), AAtrNrS varchar(25), Bemerkung varchar(200), Bildnummer varchar(20), " TAIL,
     "", ByLfdNr, {"LfdNr_VAKO020", "LfdNr_VAKO040", "LfdNr_VAKO010"}},
    // orders, reports and documents
    {"VAKO051", HEAD_NSORT
     "LfdNr_VAKO001 Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010 Integer, Gruppe_VAKO010 Integer, LfdNr_VAKO061 Integer, "
     "ObjektArt Integer, AtrJahr Integer, AtrNr Integer, AtrNrS varchar(25), AtrBemerkung varchar(100), AtrStatus integer, "
     "AtrErgebnis integer, OrdnungsNr integer, PrfDatum DateTime, ErlDat DateTime, " TAIL,
     "", ByLfdNr, {"LfdNr_VAKO061", "LfdNr_VAKO010", "Gruppe_VAKO010", "PrfDatum,LfdNr_VAKO001"}},
    {"VAKO052",
     "LfdNr identity, Mandant Integer, Gruppe integer, TreeTitle varchar(100), ErstDat DateTime, AendDat DateTime, "
     "ErstKenn varchar(16), AendKenn varchar(16), LfdNr_VAKO001 int, LfdNr_VAKO061 int, LfdNr_VAKO010 int, AtrNrS varchar(25), "
     "MailDat DateTime, MailKenn varchar(25), Extern int",
     "", OwnKey, {}},
    {"VAKO061", HEAD_NSORT
     "AtrDatum Date, ABSDatum Date, AbrDatum Date, AbrReJahr Integer, AbrReNr Integer, AtrJahr Integer, AtrNr Integer, "
     "AtrNr2 Integer, AtrNrS varchar(25), AtrKat varchar(20), AtrArt varchar(30), AtrArtKz integer, AtrDauerKz integer, "
     "AtrBezeichnung varchar(100), AtrWHAnz Integer, AtrWHEinh varchar(1), AtrOrgS varchar(25), LfdNr_VAKO001 Integer, "
     "LfdNr_VAKO005 Integer, ANAG_LfdNr integer, ANAG_Name1 varchar(50), ANAG_Name2 varchar(50), Ausf_LfdNr integer, "
     "Ausf_Name1 varchar(50), Ausf_Name2 varchar(50), StartDatum Date, StartDatumTats Date, EndDatumPlan Date, "
     "EndDatumTats Date, NettoStd decimal(10,2), BruttoStd decimal(10,2), StdFaktor decimal(10,2), Status varchar(10), " TAIL
     ", DLDBNr varchar(10), ExtAtrNrS varchar(25), ExtDBNr varchar(10)",
     "EBelegDat Date, EBelegNr varchar(20), EBelegErl Date, StartDatumIST Date, EIBelegNr varchar(20), EIBelegDat Date, "
     "AtrBemerkung varchar(100), AtrOrglfdNr Integer",
     ByLfdNr, {"AtrNrS", "LfdNr_VAKO001"}},
    {"VAKO064", HEAD
     "LfdNr_VAKO001 Integer, LfdNr_VAKO061 Integer, TextNr Integer, LfdNr_Zeile Integer, Text varchar(120), " TAIL,
     "", ByLfdNr, {"LfdNr_VAKO061"}},
    {"VAKO091",
     "Mandant Integer, LfdNr Integer, TreeTitle varchar(32), TreeImageIndex Integer, TreeSort1 varchar(16), TreeSort2 varchar(16), "
     "TreeSort3 varchar(16), " VK_STAMP
     "Zuordnung1 varchar(50), LfdNr_VAKO001 Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO010_A Integer, LfdNr_VAKO010 Integer, "
     "LfdNr_VAKO030 Integer, LfdNr_VAKO040 Integer, LfdNr_VAKO041 Integer, DokArt varchar(20), Titel varchar(80), "
     "Stichwort varchar(240), DateiNameOrg varchar(50), DateiName varchar(50), OrgDatum DateTime, UebDatum DateTime, "
     "Status varchar(10), " TAIL ", ArtikelNr varchar(20)",
     "", ByLfdNr, {"LfdNr_VAKO001", "LfdNr_VAKO010", "LfdNr_VAKO010_A"}},
    {"VAKO092",
     "Mandant Integer, LfdNr Integer, Gruppe Integer, LfdNr_VAKO001 Integer, LfdNr_VPN Integer, TreeTitle varchar(32), " VK_STAMP
     "GueltVon Date, GueltBis Date, Kapitel varchar(30), Bezeichnung varchar(50), Inhalt varchar(100)",
     "", ByLfdNr, {"LfdNr_VAKO001"}},
    {"VAKOTEST",
     "LfdNr identity, Gruppe Integer, LfdNr_VAKO001 Integer, LfdNr_VPN Integer, TreeTitle varchar(32), " VK_STAMP
     "GueltVon Date, GueltBis Date, Kapitel varchar(30), Bezeichnung varchar(50), Inhalt varchar(100)",
     "", OwnKey, {}},

    // tables that later versions of the program found present
    {"VAKO006",
     "Mandant Integer, LfdNr Integer, TreeTitle varchar(32), ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, "
     "AendKenn varchar(16), APZ_Nr Integer, TabName varchar(20), LfdNr_Tab Integer, SuchName varchar(30), Name1 varchar(50), "
     "Name2 varchar(50), Telefon1 varchar(20), Mobil varchar(20), Telefon2 varchar(20), EMail varchar(80), Strasse varchar(50), "
     "PLZ varchar(8), Ort varchar(50)",
     "", ByLfdNr, {"TabName,LfdNr_Tab"}},
    {"VAKO007", HEAD TAIL, "", ByLfdNr, {}},
    {"VAKO022",
     "Mandant Integer, LfdNr Integer, Gruppe Integer, Konto varchar(20), KontoBez varchar(100), Bemerkung varchar(240), "
     "KtoArt Integer, Verwendung Integer, SammelKZ varchar(1), SammelKonto varchar(20), AutoKz varchar(1), AutoKonto varchar(20), "
     "NK varchar(1), ZusatzFkt varchar(20), KontoGruppe varchar(20), APZ_Nr Integer, ErstDat DateTime, ErstKenn varchar(16), "
     "AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, LoeKenn varchar(16)",
     "", ByLfdNr, {"Konto"}},
    {"VAKO027",
     "Mandant Integer, ErstDat DateTime, ErstKenn varchar(16), LfdNr_VAKO005 Integer, LfdNr_VAKO001 Integer, webID varchar(20)",
     "", NoKey, {"LfdNr_VAKO005"}},
    {"VAKO030",
     "Mandant Integer, LfdNr Integer, Gruppe Integer, TreeTitle varchar(32), TreeImageIndex Integer, ObjektKlasse varchar(20), "
     "ObjektBezeichnung varchar(120), ObjektBezeichnungM varchar(120), Langtext1 varchar(1000), LangtextM varchar(1000), "
     "Befund bit, BildNr varchar(20), ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), "
     "LoeDat DateTime, LoeKenn varchar(16), APZ_Nr Integer",
     "", ByLfdNr, {"Gruppe"}},
    {"VAKO031",
     "LfdNr Integer, LfdNr_VAKO010 Integer, Gruppe Integer, ObjektArt Integer, Zaehlerart Integer, ZaehlerNr varchar(30), "
     "AbleseDat Date, Zaehler decimal(16,3), Bemerkung varchar(100), ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, "
     "AendKenn varchar(16), LoeDat DateTime",
     "", ByLfdNr, {"LfdNr_VAKO010", "AbleseDat"}},
    {"VAKO032",
     "LfdNr identity, Gruppe Integer, Mandant Integer, FlurNr varchar(30), ErstDat DateTime, ErstKenn varchar(16), "
     "AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, LoeKenn varchar(16)",
     "", OwnKey, {"Gruppe"}},
    {"VAKO033",
     "LfdNr Integer, Gruppe Integer, Klasse varchar(50), StatLi Integer, Statistik Integer, Mandant Integer, ErstDat DateTime, "
     "ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, ObjektBezeichnung varchar(120), "
     "ObjektKlasse varchar(20)",
     "", ByLfdNr, {"Gruppe"}},
    {"VAKO034",
     "LfdNr Integer, LfdNr_VAKO033 Integer, LfdNr_VAKO034 Integer, Kurztext varchar(80), Langtext varchar(1000), webId Integer, "
     "Mandant Integer, ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), LoeDat DateTime",
     "", ByLfdNr, {"LfdNr_VAKO033"}},
    {"VAKO037",
     "LfdNr Integer, ExtDBNr varchar(10), WEBId Integer, HKlasse Integer, UKlasse Integer, HKlasseE Integer, UKlasseE Integer, "
     "ErstDat DateTime, AendDat DateTime",
     "", ByLfdNr, {}},
    {"VAKO042",
     "LfdNr identity, Mandant Integer, Gruppe Integer, ErstDat DateTime, ErstKenn varchar(16), LfdNr_VAKO020 Integer, "
     "LfdNr_VAKO040 Integer, LfdNr_VAKO010 Integer",
     "", OwnKey, {"LfdNr_VAKO020", "LfdNr_VAKO040", "LfdNr_VAKO010"}},
    {"VAKO046",
     "LfdNr identity, Gruppe Integer, TreeTitle varchar(110), TreeImageIndex Integer, ArtNr varchar(20), ArtGruppe varchar(20), "
     "USTKz varchar(1), Text varchar(80), LangText varchar(240), LangText2 varchar(240), VK decimal(16,2), EK decimal(16,2), "
     "LagerBest decimal(16,2), ResBest decimal(16,2), GrenzBest decimal(16,2), Bestmenge decimal(16,2), Bestdat Date, "
     "LfdNr_VAKO001 Integer, LfdNr_VAKO001_HL Integer, Schluessel varchar(20), DatVon Date, DatBis Date, APZ_Nr Integer, "
     "ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, LoeKenn varchar(16)",
     "", OwnKey, {"ArtNr", "Gruppe"}},
    {"VAKO050",
     "Mandant Integer, LfdNr Integer, ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), "
     "APZ_Nr Integer, Bild_Name varchar(100)",
     "", ByLfdNr, {}},
    {"VAKO057",
     "LfdNr Integer, WSNr varchar(10), SA_1 varchar(20), SA_2 varchar(20), Einstellung varchar(1000), ErstDat DateTime, "
     "ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16)",
     "", ByLfdNr, {"SA_1,SA_2"}},
    {"VAKO058",
     "Mandant Integer, LfdNr Integer, Gruppe Integer, TreeTitle varchar(32), SA varchar(10), Abk varchar(30), "
     "Bezeichnung varchar(60), Kurztext varchar(120), Langtext varchar(1000), FaktPos Integer, Schutz Integer, ArtLfdNr Integer, "
     "ArtNr varchar(20), Sonder varchar(20), FFarbe1 varchar(10), SFarbe1 varchar(10), SStyle varchar(10), Statistik Integer, "
     "Anzahl1 Integer, Einheit varchar(10), Anzahl2 Integer, ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, "
     "AendKenn varchar(16), LoeDat DateTime, APZ_Nr Integer",
     "", ByLfdNr, {"SA,Gruppe"}},
    {"VAKO060",
     "Mandant Integer, LfdNr identity, TreeTitle varchar(32), LfdNr_VAKO001 Integer, LfdNr_VAKO005 Integer, LfdNr_VAKO061 Integer, "
     "LDat Date, ArtNr varchar(20), ArtText varchar(80), Anzahl decimal(16,2), Faktor decimal(16,2), Betrag decimal(16,2), "
     "BruttoBetrag decimal(16,2), Steuer decimal(16,2), ZText varchar(1), Status varchar(1), ReNr Integer, AtrNr varchar(20), "
     "PersNr varchar(20), AngNr Integer, ABNr Integer, LSNr Integer, LfdNrX Integer, APZ_Nr Integer, ErstDat DateTime, "
     "ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, LoeKenn varchar(16)",
     "", OwnKey, {"LfdNr_VAKO001", "ReNr"}},
    {"VAKO062",
     "Mandant Integer, LfdNr identity, ReJahr Integer, ReNr Integer, TreeTitle varchar(32), LfdNr_VAKO001 Integer, ReDat Date, "
     "ReBetrag decimal(16,2), MWStBetrag1 decimal(16,2), MWStBetrag2 decimal(16,2), MWStBetrag3 decimal(16,2), "
     "MWStBetrag4 decimal(16,2), MWStSatz1 decimal(16,2), MWStSatz2 decimal(16,2), MWStSatz3 decimal(16,2), "
     "MWStSatz4 decimal(16,2), ReWKz varchar(3), ZahlBed varchar(5), ErstFaellig Date, NaechstFaellig Date, JournalNr Integer, "
     "ReferenzNr Integer, BuchDat DateTime, APZ_Nr Integer, ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, "
     "AendKenn varchar(16), GesEingang decimal(16,2), ErstEinDat Date, LetztEinDat Date, ErlKz varchar(1), ReStatus varchar(10), "
     "MahnKz varchar(1), MahnDat1 Date, MahnDat2 Date, MahnDat3 Date",
     "", OwnKey, {"LfdNr_VAKO001"}},
    {"VAKO063",
     "Mandant Integer, LfdNr identity, LfdNr_VAKO060 Integer, LfdNr_VAKO001 Integer, LfdNr_Zeile Integer, Text varchar(240), "
     "ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, APZ_Nr Integer",
     "", OwnKey, {"LfdNr_VAKO060"}},
    {"VAKO065",
     "SLfdNr identity, ReferenzNr Integer, JournalNr Integer, BDat DateTime, BelegNr varchar(15), Vorgang varchar(120), "
     "VKonto varchar(20), GKonto varchar(21), Betrag decimal(16,2), WKz varchar(3), Faellig Date, Sconto decimal(16,2), "
     "Betrieb varchar(1), Kostenstelle varchar(25), DebKredName varchar(40), DebKredKto varchar(20), KdKto varchar(20), "
     "Steuer decimal(16,2), StKz Integer, BuchKZ varchar(2), ErlKz varchar(1), KontoArt Integer, BuchDat DateTime, "
     "ErstKenn varchar(16), ErstDat DateTime, AendDat DateTime, AendKenn varchar(16), LoeDat DateTime, LoeKenn varchar(16), "
     "Periodenabschl DateTime",
     "", OwnKey, {"VKonto,BDat", "BDat,ReferenzNr,JournalNr,BuchKZ"}},
    {"VAKO066",
     "Mandant Integer, LfdNr identity, AngJahr Integer, AngNr Integer, TreeTitle varchar(32), LfdNr_VAKO001 Integer, AngDat Date, "
     "AngBetrag decimal(16,2), MWStBetrag1 decimal(16,2), MWStBetrag2 decimal(16,2), MWStBetrag3 decimal(16,2), "
     "MWStBetrag4 decimal(16,2), MWStSatz1 decimal(16,2), MWStSatz2 decimal(16,2), MWStSatz3 decimal(16,2), "
     "MWStSatz4 decimal(16,2), AngWKz varchar(3), ZahlBed varchar(5), ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, "
     "AendKenn varchar(16)",
     "", OwnKey, {}},
    {"VAKO081",
     "Mandant Integer, LfdNr Integer, TreeTitle varchar(250), ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, "
     "AendKenn varchar(16), APZ_Nr Integer, VStat varchar(10), VText varchar(250), VArt varchar(10), APZ_Nr_Ext varchar(10), "
     "Extern Integer",
     "", ByLfdNr, {}},
    {"VAKO110",
     "Mandant Integer, LfdNr Integer, ErstDat DateTime, ErstKenn varchar(16), AendDat DateTime, AendKenn varchar(16), "
     "APZ_Nr Integer, LfdNr_VAKO001 Integer",
     "", ByLfdNr, {}},
    {"VAKO130",
     "Mandant Integer, LfdNr Integer, Gruppe Integer, TreeTitle varchar(32), ErstDat DateTime, ErstKenn varchar(16), "
     "AendDat DateTime, AendKenn varchar(16), APZ_Nr Integer, BildNr varchar(20)",
     "", ByLfdNr, {}},
    {"VAKO140",
     "Mandant Integer, LfdNr Integer, TreeTitle varchar(32), LfdNr_VAKO130 Integer, ErstDat DateTime, ErstKenn varchar(16), "
     "AendDat DateTime, AendKenn varchar(16), APZ_Nr Integer",
     "", ByLfdNr, {}},
    {"VAKO999",
     "Mandant Integer, LfdNr Integer, parametername varchar(20), parameterwert varchar(100), APZ_Nr Integer, "
     "ErstKenn varchar(16), ErstDat DateTime",
     "", ByLfdNr, {}},
    {"A_VAKO010", VAKO010_COLUMNS, VAKO010_LATER, ByLfdNr, {"Gruppe"}},
    {"msJYMI45A2", "ANr Integer, Bezeichnung varchar(50), Inhalt varchar(100)", "", NoKey, {"ANr"}},
    // blocks of running numbers kept for a long run (core/Series.h NumberBlock)
    {"number_block", "series_key varchar(250), first_number Integer, last_number Integer, session_pid Integer", "", NoKey, {"series_key"}},
    // the highest number each series gave (core/Series.h), so that a deleted row's number is not given again
    {"number_kept", "series_key varchar(250), highest Integer", "", NoKey, {}},
    // the numbers of deleted rows, written by the deletion itself: a row that never drew its number (older data)
    // keeps it from being given again too; only added to, so a deletion waits for no drawing workstation
    {"number_freed", "series_key varchar(250), highest Integer", "", NoKey, {"series_key"}},
};

// Indexes that a wider one took over; an upgrade drops them. The roll-up reads a finding's class from
// the index of its object and date instead of from the row.
const struct {
    const char* table;
    // The column list in small letters joined by underscores, as build forms a tag.
    // "LfdNr_VAKO010,Prf_Datum" gives lfdnr_vako010_prf_datum; the wider index also has Letzt_FK
    // and therefore another tag, lfdnr_vako010_prf_datum_letzt_fk. For VAKO051 the unique index
    // below begins with AtrNrS and serves the same searches. Do not list a tag here that build
    // still makes for the same table.
    const char* tag;
} kReplacedIndexes[] = {{"VAKO020", "lfdnr_vako010_prf_datum"}, {"VAKO051", "atrnrs"}};

// Keys of rows that must not stand twice. An older database whose rows hold one twice keeps them and
// lacks the index (the schema check lists it as failed); its writers' locks still guard new rows.
// An order's content: one row per object and customer (NULL customers are not compared).
const struct {
    // A table may stand here more than once, since build goes through the whole list for each
    // table.
    const char* table;
    // The columns must be unique together, not each by itself: one AtrNrS may stand with object 5
    // and with object 6 for customer 17, but with object 5 and customer 17 only once.
    const char* columns;
} kUniqueIndexes[] = {{"VAKO051", "AtrNrS,LfdNr_VAKO010,LfdNr_VAKO001"}, {"number_kept", "series_key"}};

// Partial indexes: the rows a list counts often, apart. The journal list of one row per transaction
// (BuchKZ 'P...', about half the postings) is counted on every opening; the count walks this index alone.
const struct {
    const char* table;
    const char* columns;
    // Goes to the database as SQL text. An engine uses a partial index only where the query's own
    // condition implies this one, so a query that is to profit has to carry the same BuchKZ test.
    const char* where;
} kPartialIndexes[] = {{"VAKO065", "ReferenzNr,BDat,BuchKZ", "BuchKZ LIKE 'P%'"}};

// Tables that get a copy per customer in tenant mode. The list steers three things: vakoTableName
// adds the customer number to these names, vakoTable leads a name with a number back to its base,
// and the schema check completes the copies it finds. Each entry needs a row in kLayouts, because
// the schema check uses the definition without testing for null. Adding a name makes vakoTableName
// answer with the suffixed table from then on; rows in the plain table are not moved by that.
const char* const kPerCustomer[] = {"VAKO009", "VAKO010", "VAKO012", "VAKO015", "VAKO016", "VAKO017",
                                    "VAKO018", "VAKO019", "VAKO020", "VAKO040", "VAKO041"};

// Puts together one definition: columns first, then the indexes source by source. An index is
// given by its columns, whether it is unique, a tag and, for a partial one, a condition. The tag
// is derived from the columns, so the same columns in two of the sources for full indexes give the
// same tag; declare an index in one place.
db::TableDef build(const Layout& s) {
    db::TableDef t;
    t.name = QString::fromLatin1(s.name);
    // The two texts are parsed apart, so neither needs a comma at the seam.
    t.columns = db::parseColumns(QString::fromLatin1(s.columns)) + db::parseColumns(QString::fromLatin1(s.later));
    // The tag stays empty for this index, while those below carry their column names.
    if (s.key == ByLfdNr) t.indexes << db::IndexDef{{QStringLiteral("LfdNr")}, true, {}};
    for (const char* i : s.indexes) {
        // "LfdNr_VAKO001,ObjektArt" becomes two columns and the tag lfdnr_vako001_objektart. The
        // order of the columns counts: such an index serves a search for LfdNr_VAKO001 alone, but
        // hardly one for ObjektArt alone.
        const QStringList cols = QString::fromLatin1(i).split(QLatin1Char(','));
        t.indexes << db::IndexDef{cols, false, cols.join(QLatin1Char('_')).toLower()};
    }
    for (const auto& u : kUniqueIndexes) {
        if (t.name != QLatin1String(u.table)) continue;
        const QStringList cols = QString::fromLatin1(u.columns).split(QLatin1Char(','));
        // Same tag pattern as for a plain index: VAKO051 gets atrnrs_lfdnr_vako010_lfdnr_vako001.
        t.indexes << db::IndexDef{cols, true, cols.join(QLatin1Char('_')).toLower()};
    }
    for (const auto& p : kPartialIndexes) {
        if (t.name != QLatin1String(p.table)) continue;
        const QStringList cols = QString::fromLatin1(p.columns).split(QLatin1Char(','));
        // The prefix p_ keeps the tag apart from a full index over the same columns; VAKO065 gets
        // p_referenznr_bdat_buchkz.
        t.indexes << db::IndexDef{cols, false, QStringLiteral("p_") + cols.join(QLatin1Char('_')).toLower(), QString::fromLatin1(p.where)};
    }
    // Only the tags are noted in the definition; nothing is dropped at this point.
    for (const auto& r : kReplacedIndexes)
        if (t.name == QLatin1String(r.table)) t.replacedIndexes << QString::fromLatin1(r.tag);
    // A series of numbers that belong to one row each is guarded by a unique index; a shared one
    // gets a plain index so that drawing does not read the table.
    for (const Series* n : series::declared()) {
        // A series names its table itself, so declaring one brings its index into the schema
        // without a change in kLayouts.
        if (n->table != t.name) continue;
        // The scope columns lead and the counted column comes last: the numbers of one scope then
        // lie together in order, and the highest is found at the end of that stretch. A scope of
        // two columns thus makes an index of three, an empty scope an index on the number alone.
        const QStringList cols = n->scope + QStringList{n->column};
        t.indexes << db::IndexDef{cols, !n->shared, cols.join(QLatin1Char('_')).toLower()};
    }
    return t;
}

// The first group is greedy, so only the last number is cut off: VAKO010_17 gives VAKO010 and 17,
// while VAKO010_17_3 gives VAKO010_17, which is no base name and ends without a definition.
// A_VAKO010 does not match, for what follows its underscore is not all digits.
const QRegularExpression& perCustomerName() {
    static const QRegularExpression re(QStringLiteral("^(.+)_(\\d+)$"));
    return re;
}

} // namespace

// The list is built at the first call and stays unaltered afterwards; a static inside a function
// is initialised once even if two threads arrive together. Pointers to its elements are handed out
// by vakoTable, so the list must stay const and must not be rebuilt while the program runs.
const QList<db::TableDef>& vakoTables() {
    static const QList<db::TableDef> tables = [] {
        QList<db::TableDef> out;
        // One definition per row, in the order of kLayouts; ensureSchema creates missing tables in
        // that order.
        for (const Layout& s : kLayouts) out << build(s);
        return out;
    }();
    return tables;
}

// Finds the definition for a base name or a per-customer name in any case, and gives null for
// other names. Trace for "vako010_17": neither that spelling nor VAKO010_17 is in the index, the
// pattern cuts off 17, vako010 counts as a per-customer base, and the second call finds VAKO010.
// VAKO001_17 ends with null, as VAKO001 has no copies. The definition bears the base name, so the
// caller must keep the actual table name itself.
const db::TableDef* vakoTable(const QString& name) {
    // every write asks (its stamp, its check): by the name as written, else in capitals, never a walk
    static const QHash<QString, const db::TableDef*> index = [] {
        QHash<QString, const db::TableDef*> h;
        // The loop variable has to be a reference: the index stores addresses, which must point
        // into the static list of vakoTables and not at a copy that is gone after each round.
        for (const db::TableDef& t : vakoTables()) {
            // the first of a name, as a walk would find it
            for (const QString& k : {t.name, t.name.toUpper()})
                if (!h.contains(k)) h.insert(k, &t);
        }
        return h;
    }();
    if (const auto it = index.constFind(name); it != index.cend()) return *it;
    // Catches other spellings, for example names in small letters as PostgreSQL keeps unquoted
    // ones: "vako020" becomes VAKO020, and "msjymi45a2" becomes MSJYMI45A2, the second key of that
    // table.
    if (const auto it = index.constFind(name.toUpper()); it != index.cend()) return *it;
    // Only a name that both lookups missed pays for the pattern.
    const auto m = perCustomerName().match(name);
    // The method calls itself at most once: an accepted base is in the index, so the lookups above
    // find it.
    if (m.hasMatch() && isPerCustomerTable(m.captured(1))) return vakoTable(m.captured(1));
    return nullptr;
}

// Expects the name without its customer number: VAKO010 gives true, VAKO010_17 gives false. A
// caller that holds a suffixed name has to cut the number off first.
bool isPerCustomerTable(const QString& base) {
    static const QSet<QString> namen = [] {
        QSet<QString> s;
        // The set holds capitals only; the second test in the return line covers other spellings.
        for (const char* n : kPerCustomer) s << QString::fromLatin1(n).toUpper();
        return s;
    }();
    return namen.contains(base) || namen.contains(base.toUpper());
}

// Gathers for a table name its definition, whether the table has per-customer copies, and its
// declared row stamp. Both refusals are exceptions and not empty results, so a table added to
// kLayouts without a stamp declaration shows up at the first request here.
TableBehaviour tableBehaviour(const QString& name) {
    const db::TableDef* def = vakoTable(name);
    if (!def) throw db::DbError(QStringLiteral("Unbekannte Tabelle: ") + name);
    // The stamp is looked up under the base name, so VAKO010_17 uses the one declared for VAKO010.
    const RowStamp* stamp = declaredStamp(def->name);
    if (!stamp) throw db::DbError(QStringLiteral("Kein Stempel vereinbart für Tabelle ") + def->name);
    // The flag is asked with def->name and not with name, since a suffixed name would be answered
    // with false.
    return {*def, isPerCustomerTable(def->name), *stamp};
}

// Keeps VAKOTEST out of the schema check: a missing one is not created at start and an existing
// one is not completed. Its layout is in kLayouts all the same, so Create_VAKOTEST can make it.
bool isOnDemandOnly(const QString& base) { return base.compare(QLatin1String("VAKOTEST"), Qt::CaseInsensitive) == 0; }

// With GlMandSys above 0 and GlLfdNr001 at 17, VAKO010 becomes VAKO010_17 while VAKO001 stays as
// it is; with GlMandSys at 0 both stay. A name that already has its number comes back unchanged,
// since it is no base name. The result depends on the data module at the moment of the call, so
// fetch it anew after a change of customer instead of storing it. It has no database part;
// Create_VAKOnnnIn adds that itself.
QString vakoTableName(const TDataModule01& dm, const QString& base) {
    if (dm.GlMandSys > 0 && isPerCustomerTable(base)) return base + QLatin1Char('_') + QString::number(dm.GlLfdNr001);
    return base;
}

// These tables live in databases of their own and are kept apart from vakoTables. vakoTable does
// not know them, so the schema check leaves them alone and Create_Table turns them down;
// createWebTables makes them.
const QList<ExternalTable>& webTables() {
    static const QList<ExternalTable> tables = [] {
        // A short form of build with name and columns only, so these tables get no index from
        // here, not even a unique one.
        auto def = [](const char* name, const char* cols) {
            db::TableDef t;
            t.name = QString::fromLatin1(name);
            t.columns = db::parseColumns(QString::fromLatin1(cols));
            return t;
        };
        // Each entry pairs a database name with a definition; createWebTables creates the database
        // first if it is missing.
        return QList<ExternalTable>{
            {QStringLiteral("VAKO_Users"),
             def("AspNetUsers", "Mandant Integer, IntId Integer, UserName varchar(256), LastName varchar(100), "
                                "FirstName varchar(100), VAKO_ID Integer, LastActionDate DateTime, LastAction varchar(200)")},
            {QStringLiteral("UserDB"),
             def("Users", "Id Integer, UserName varchar(256), Gewerke varchar(1000), Vako_Id Integer, Mandant Integer, "
                          "NachName varchar(100), Vorname varchar(100)")},
        };
    }();
    return tables;
}

// Has to run before the resolver is asked about a table name, since Create_Table turns down a
// table the resolver does not know. The creation routines call it themselves, so it may run many
// times and hands over the same names each time. The list holds base names, without customer
// numbers.
void registerVakoTables() {
    QStringList names;
    for (const db::TableDef& t : vakoTables()) names << t.name;
    // The web tables are included because createWebTables has their names resolved too.
    for (const ExternalTable& t : webTables()) names << t.def.name;
    db::Resolver::registerTables(names);
}

} // namespace core
