/*
 * Brings one table at a time up to the columns listed in kSteps. Check_DB picks the step by the
 * start of the table's name and hands it to runStep, which may first create the table through
 * Check_Tab_Exisitenz, then adds missing columns through AddFeldInTab and last repairs the data
 * that depends on a new column. The existing columns are read from the database on each run, so a
 * step can run again and skips what is there. CREATE_DB, AddFeldInTab and the Versorg routines
 * turn a db::DbError into a return value or a message box; fillObjektKat and fillLetztFK let it
 * through to their caller.
 */
#include "core/Vako_Upgrade.h"

#include "core/DataModule.h"
#include "core/Vako_CreateDB.h"
#include "core/Vako_Tables.h"
#include "core/Versorg_VAKO017.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"

namespace core {

using platform::MessageService;

namespace {

// A column to add and the code shown when that fails. No type is given here: AddFeldInTab takes it
// from the table's definition, so a name the definition lacks fails on every run.
struct StepColumn {
    const char* column;
    const char* code;
};

// What happens when the step's table is missing. Nothing leaves it missing and ends the step,
// CreateTable makes it and goes on to the columns, CreateOnly ends the step after the existence
// check whether or not the table was made.
enum class Before { Nothing, CreateTable, CreateOnly };

struct Step {
    const char* table;
    Before before;
    // Refers to an array that lives as long as the kSteps element it initialises. A Step must not
    // be filled from a braced list that ends earlier, or this member would dangle.
    std::initializer_list<StepColumn> columns;
};

// The steps in the order Check_DB tests the names; each column with the code its failure shows.
const Step kSteps[] = {
    {"VAKO005", Before::Nothing,
     {{"Dienstleister", "Code_005_1_120327"}, {"Menu", "Code_005_2_120412"}, {"EMail", "Code_005_3_140120"},
      {"DLDBNr", "Code_005_4_140120"}}},
    {"VAKO010", Before::Nothing,
     {{"KostenStelle", "Code_010_1"}, {"Dauer_AtrNr", "Code_010_2"}, {"Letzt_DatumIM", "Code_010_3"},
      {"Letzt_DatumEM", "Code_010_4"}, {"Bild1", "Code_010_5"}, {"Ort_OT", "Code_010_6"},
      {"HygieneKontr", "Code_010_7_120319"}, {"ObjektKat", "Code_010_8_120519"}, {"HArtNr", "Code_010_11_130819"},
      {"HSerNr", "Code_010_12_130819"}, {"HWartEmpf", "Code_010_13_130820"}, {"Modellname", "Code_010_14_140120"}}},
    {"VAKO011", Before::Nothing,
     {{"LfdNr_VAKO010_A", "Code_011_1_120315"}, {"LfdNr_VAKO010", "Code_011_2_120315"}, {"LfdNr_VAKO040", "Code_011_3_120618"},
      {"VorlageDatum", "Code_011_4_120618"}, {"LfdNr_VAKO030", "Code_011_5_121105"}, {"Ticket_1", "Code_011_6_121105"},
      {"Ticket_2", "Code_011_7_121105"}, {"Zuordnung1", "Code_011_8_261213"}}},
    {"VAKO015", Before::Nothing,
     {{"AbschrDauer", "Code_015_1_120319"}, {"LebensDauer", "Code_015_2_120319"}, {"ZeitNetto", "Code_015_3_130221"},
      {"VerrSatz", "Code_015_4_130221"}, {"HHJahr", "Code_015_5_170224"}}},
    {"VAKO016", Before::CreateOnly, {}},
    {"VAKO017", Before::CreateOnly, {}},
    {"VAKO018", Before::CreateOnly, {}},
    {"VAKO033", Before::Nothing, {{"Statistik", "Code_033_180928"}}},
    {"VAKO020", Before::Nothing,
     {{"AtrNrS", "Code_020_1"}, {"Letzt_Dat", "Code_020_120216_2"}, {"Letzt_FK", "Code_020_120216_3"},
      {"LfdNr_VAKO041", "Code_020_120216_4"}, {"LfdNr_VAKO001", "Code_020_120703_5"}}},
    {"VAKO029", Before::Nothing, {{"PrgVer", "Code_029_1"}}},
    {"VAKO040", Before::Nothing,
     {{"LfdNr_VAKO001_A", "Code_040_110427_1"}, {"Druck_Datum", "Code_040_110427_2"}, {"Gewerk", "Code_040_110427_3"},
      {"LfdNr_VAKO010_A", "Code_040_1100512_5"}, {"ErgBemerkung2", "Code_040_110427_6"}, {"ErgOrdNr", "Code_040_110512_7"},
      {"LfdNr_VAKO041", "Code_040_120308_8"}, {"LfdNr_VAKO011", "Code_040_120618_9"}}},
    {"VAKO041", Before::CreateTable,
     {{"Erl_ZeitVon", "Code_041_130221_1"}, {"Erl_ZeitBis", "Code_041_130221_2"}, {"Erl_ZeitNetto", "Code_041_130221_3"}}},
    {"VAKO051", Before::Nothing,
     {{"LfdNr_VAKO005", "Code_051_110809_1"}, {"LfdNr_VAKO061", "Code_051_110809_2"}, {"AtrJahr", "Code_051_110809_3"},
      {"AtrNr", "Code_051_110809_4"}, {"AtrNrS", "Code_051_110809_5"}, {"AtrBemerkung", "Code_051_110809_6"},
      {"ObjektArt", "Code_051_110928_7"}, {"Gruppe_VAKO010", "Code_051_110929_8"}, {"NSort", "Code_051_110929_9"},
      {"OrdnungsNr", "Code_051_111014_10"}, {"PrfDatum", "Code_051_111014_11"}, {"AtrStatus", "Code_051_120511_12"},
      {"AtrErgebnis", "Code_051_120511_13"}, {"ErlDat", "Code_051_110511_14"}}},
    {"VAKO052", Before::CreateOnly, {}},
    {"VAKO058", Before::Nothing,
     {{"Schutz", "Code_058_110930_1"}, {"Sonder", "Code_058_150120_1"}, {"FFarbe1", "Code_058_160420_1"},
      {"SFarbe1", "Code_058_160420_2"}, {"SStyle", "Code_058_160420_3"}, {"Statistik", "Code_058_180928_7"},
      {"Anzahl1", "Code_058_190409_8"}, {"Einheit", "Code_058_190409_9"}, {"Anzahl2", "Code_058_190409_10"}}},
    {"VAKO061", Before::CreateTable,
     {{"EBelegDat", "Code_061_150512_1"}, {"EBelegNr", "Code_061_150512_2"}, {"EBelegErl", "Code_061_150512_3"}}},
    {"VAKO064", Before::CreateOnly, {}},
    {"VAKO091", Before::CreateOnly, {}},
};

// Base names that Check_Tab_Exisitenz may create. This list and the Before values in kSteps work
// together: a step can only create a table that is also named here. VAKO029 and VAKO051 are listed
// but have Before::Nothing, so Check_DB does not create them, while a direct call of
// Check_Tab_Exisitenz can.
const char* const kOnDemand[] = {"VAKO009", "VAKO016", "VAKO017", "VAKO018", "VAKO019", "VAKO029", "VAKO041",
                                 "VAKO051", "VAKO052", "VAKO061", "VAKO064", "VAKO091", "VAKO092"};

// Compares the whole name without regard to case, so it needs the base name: "vako017" matches,
// "VAKO017_17" does not.
bool isOnDemand(const QString& name) {
    for (const char* n : kOnDemand)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void showFailed(const QString& code) {
    // the step of VAKO015 words its fifth column's message a little differently
    if (code == QLatin1String("Code_015_5_170224")) {
        MessageService::error(QStringLiteral("ACHTUNG HINWEIS\r\n\r\nDie Datenbankerweiterung <Code_015_5_170224> ist fehlgeschlagen\r\n"
                                             ">> Bitte wenden Sie sich an Ihren Software-Betreuer <<"));
        return;
    }
    MessageService::error(QStringLiteral("ACHTUNG HINWEIS\r\n\r\nDie Datenbankerweiterung <") + code +
                          QStringLiteral("> ist fehlgeschlagen\r\n>>>>> Bitte wenden Sie sich an Ihren Software-Betreuer <<<<<<"));
}

// The code list's abbreviations must hold 30 characters.
void widenAbk(TDataModule01& dm, const QString& table) {
    const db::Catalog cat = db::readCatalog(dm.db());
    const db::CatalogTable* t = cat.table(table);
    const db::CatalogColumn* abk = t ? t->column(QStringLiteral("Abk")) : nullptr;
    // Covers a missing table, a missing column and one that is already wide enough; in these cases
    // nothing is altered and no message appears.
    if (!abk || !db::needsWidening(dm.db().engine(), *abk, 30)) return;
    if (!ChangeLaengeFeldInTab(dm, table, QStringLiteral("Abk"), 30)) showFailed(QStringLiteral("Code_058_110930_1"));
}

// Works in a fixed order: table, columns, width of Abk, data repairs. The repairs wait until the
// loop is done because their statements may use more than one of the new columns.
void runStep(TDataModule01& dm, const Step& step) {
    const QString base = QString::fromLatin1(step.table);
    if (step.before != Before::Nothing) {
        const bool ok = Check_Tab_Exisitenz(dm, base, true, true);
        // A CreateOnly table comes complete from its creation routine and has no columns to add.
        // After a failed creation there is nothing to extend either.
        if (step.before == Before::CreateOnly || !ok) return;
    }
    const QString table = vakoTableName(dm, base);
    if (!Tab_Exist(dm, table)) return;   // nothing to upgrade
    // Read once for the whole loop, which is enough because no step names a column twice.
    const QStringList have = dm.db().columns(table);
    bool objektKatAdded = false, letztDatMissing = false;
    for (const StepColumn& sc : step.columns) {
        const QString col = QString::fromLatin1(sc.column);
        // The database may report a name in another case than the step spells it; an exact
        // comparison would try to add an existing column again.
        if (have.contains(col, Qt::CaseInsensitive)) continue;
        const bool added = AddFeldInTab(dm, table, col);
        if (!added) showFailed(QString::fromLatin1(sc.code));
        // Set only when the column was really added, since Versorg_ObjektKat writes to it.
        if (col == QLatin1String("ObjektKat")) objektKatAdded = added;
        // Letzt_Dat comes before Letzt_FK in the step, so the repair cannot run at this point: its
        // UPDATE fills both columns.
        if (col == QLatin1String("Letzt_Dat")) letztDatMissing = true;
    }
    if (base == QLatin1String("VAKO058")) widenAbk(dm, table);
    if (objektKatAdded) Versorg_ObjektKat(dm);
    if (letztDatMissing) Versorg_LetztFK(dm);
}

} // namespace

int CREATE_DB(TDataModule01& dm, const QString& name) {
    try {
        db::Resolver r(dm.db());
        // Tested before the name is used in a lookup or a creation, so an unusable name gives 9
        // without either.
        if (!db::Resolver::validDatabaseName(name)) return 9;
        if (r.databaseExists(name)) return 0;
        r.createDatabase(name);
        return 1;
    } catch (const db::DbError&) {
        return 9;
    }
}

bool AddFeldInTab(TDataModule01& dm, const QString& tableName, const QString& column) {
    // The database part is cut off before the lookup, and vakoTable accepts a customer's name:
    // "VAKO_7.VAKO010_17" is typed by the definition of VAKO010. The column itself is added to
    // tableName as given.
    const db::TableDef* def = vakoTable(db::QualifiedName::parse(tableName).table);
    const db::ColumnDef* col = def ? def->column(column) : nullptr;
    if (!col) return false;
    try {
        db::Connection& c = dm.db();
        db::Transaction t(c);   // a refused addition must not spoil a surrounding transaction
        db::addColumn(c, tableName, *col);
        t.commit();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

// Looks for the table under its name for the active customer, but tests the on-demand list and
// calls the creation routine with the base name. A caller therefore passes "VAKO017", not
// "VAKO017_17".
bool Check_Tab_Exisitenz(TDataModule01& dm, const QString& name, bool b_mandant, bool b_mit_create) {
    const QString table = vakoTableName(dm, name);
    if (Tab_Exist(dm, table)) return true;
    if (!b_mit_create || !isOnDemand(name)) return false;
    if (!Create_VAKOnnn(dm, name.toUpper())) return false;
    // Filled only here, right after creation; a VAKO017 that already exists returned further up
    // and keeps its rows.
    if (name.compare(QLatin1String("VAKO017"), Qt::CaseInsensitive) == 0) {
        try {
            Versorg_VAKO017(dm);   // shows its own message when the rows cannot be written
        } catch (const db::DbError&) {
            // the objects could not be read: the table stays empty, the form fills it
        }
    }
    return true;
}

bool Check_DB(TDataModule01& dm, const QString& name) {
    // Seven characters are the length of the base names in kSteps: "vako010_12" becomes "VAKO010".
    // A name with a database in front finds no step and gives false.
    const QString key = name.left(7).toUpper();
    for (const Step& step : kSteps) {
        if (key != QLatin1String(step.table)) continue;
        // Has to be asked before runStep, which may create the table. Afterwards its existence no
        // longer tells whether it is new.
        const bool created018 = key == QLatin1String("VAKO018") && !Tab_Exist(dm, vakoTableName(dm, key));
        runStep(dm, step);
        return created018 && Tab_Exist(dm, vakoTableName(dm, key));
    }
    return false;
}

// The order matters: the first statement saves the old ObjektArt, the second then reduces it. A
// row with ObjektArt 5 ends with ObjektKat 5 and ObjektArt 2, one with ObjektArt 1 keeps 1 in
// both. Run this only once per table, because a second run would copy the reduced 2 over the saved
// 5.
void fillObjektKat(db::Connection& c, const QString& table) {
    const QString t = db::QualifiedName::parse(table).sql(c.engine());
    c.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ObjektKat=ObjektArt"));
    c.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ObjektArt=2 WHERE ObjektKat>1"));
}

// Takes date and class from the row's own Prf_Datum and Fehlerklasse. Rows that already have a
// Letzt_Dat are left alone, so a repeated run does not overwrite them.
void fillLetztFK(db::Connection& c, const QString& table) {
    c.exec(QStringLiteral("UPDATE ") + db::QualifiedName::parse(table).sql(c.engine()) +
           QStringLiteral(" SET Letzt_Dat=Prf_Datum, Letzt_FK=Fehlerklasse WHERE Letzt_Dat IS NULL"));
}

// Runs the statements of fillObjektKat in two transactions, so the copied categories stay when the
// second statement fails, and the text of the box tells which half it was. The second is tried
// even after the first has failed. Like fillObjektKat, it must not run again on a table already
// repaired.
void Versorg_ObjektKat(TDataModule01& dm) {
    db::Connection& c = dm.db();
    const QString t = vakoTableName(dm, QStringLiteral("VAKO010"));
    const QString code = QStringLiteral("\r\n<<Code_010_ObjektKat_120519>>");
    try {
        db::Transaction tr(c);
        c.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ObjektKat=ObjektArt"));
        tr.commit();
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDas neu angelegte Kategorienfeld\r\nkonnte nicht versorgt werden!") + code);
    }
    try {
        db::Transaction tr(c);
        c.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ObjektArt=2 WHERE ObjektKat>1"));
        tr.commit();
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDas neu angelegte Kategorienfeld\r\nkonnte nicht geprüft werden!") + code);
    }
}

// Wraps fillLetztFK for the active customer's VAKO020. A failure rolls back this UPDATE alone, not
// the columns runStep added before, and the box names the table as the statement used it.
void Versorg_LetztFK(TDataModule01& dm) {
    db::Connection& c = dm.db();
    const QString t = vakoTableName(dm, QStringLiteral("VAKO020"));
    try {
        db::Transaction tr(c);
        fillLetztFK(c, t);
        tr.commit();
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("CREATE-Fehler:\r\n\r\nFehler bei DB-Erweiterung der Tabelle <") + t +
                              QStringLiteral("> in der Befund-Datenbank!\r\n\r\nBitte setzen Sie sich mit Ihrem Software-Betreuer in Verbindung."));
    }
}

} // namespace core
