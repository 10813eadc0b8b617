/*
 * Creates the database of a new tenant, or sets the tenant number anew in the connected one.
 * Erstellen checks both inputs, makes the default template if it is needed, then builds under a
 * partial name: attach, create the empty tables, copy the template tables, set the tenant number,
 * commit, rename. The work runs over the program's own connection, so the new database is
 * addressed by name throughout. Database errors end as a progress line and a false result, after
 * which the partial database is dropped.
 */
#include "core/A_CreateMandant.h"

#include "core/DataModule.h"
#include "core/Vako_CreateDB.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

#include <QRegularExpression>

namespace core {

using platform::MessageService;

const QString kMandantNrUngueltig = QStringLiteral(
    "FEHLER:\r\n\r\nDie Mandanten-Nummer >%1< ist ungültig.\r\n"
    "Bitte geben Sie eine ganze Zahl größer 0 ein.");
const QString kVorlageNrUngueltig = QStringLiteral(
    "FEHLER:\r\n\r\nDie Vorlage-Mandanten-Nummer >%1< ist ungültig.\r\n"
    "Bitte geben Sie eine ganze Zahl größer 0 ein oder lassen Sie das Feld leer (Vorlage VAKO_98).");

namespace {
const QString kMandantFehler = QStringLiteral(
    "FEHLER <CR_KDB_004>:\r\n\r\nBei der Mandanten-Anpassung der BASIS-Datenbank!\r\nBitte informieren Sie Ihren Softwarebetreuer");
const QString kErstellFehler = QStringLiteral(
    "FEHLER <CR_KDB_001>:\r\n\r\nBei der Erstellung der BASIS-Datenbank\r\ntrat ein Fehler auf.\r\nBitte informieren Sie Ihren Softwarebetreuer");

// The tables that carry the tenant number in a new database's copied rows.
const char* const kMandantTabellen[] = {"VAKO022", "VAKO030", "VAKO052", "VAKO058"};
// Copied from the template, and also what leereVorlage creates in an empty one. None of them is in
// tabellen(), so in a new tenant database they come from Copy_Table. VAKO052 is in the list above
// but not here: it is created empty.
const char* const kVorlageTabellen[] = {"VAKO022", "VAKO030", "VAKO058"};

QString datenbankName(int mandant) { return QStringLiteral("VAKO_") + QString::number(mandant); }

// A database is built under a name of its own and renamed when complete; the next run removes the
// remains of one that was killed.
QString rohbauName(const QString& name) { return db::Resolver::partialName(name); }
} // namespace

// Blanks at the ends and leading zeros are accepted: " 12 " gives 12 and "007" gives 7. "0", "-3",
// "1.5" and an empty text give no number.
std::optional<int> mandantenNummer(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    // Cannot overflow: the pattern allows nine digits, and 999999999 fits into an int.
    const int n = t.toInt();
    if (n <= 0) return std::nullopt;
    return n;
}

// Blank text and invalid text differ: "" gives VAKO_98, "3" gives VAKO_3, "abc" gives nothing. The
// result is only a name; whether that database exists is not looked at here.
std::optional<QString> vorlageDatenbank(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("VAKO_98");
    const auto n = mandantenNummer(text);
    if (!n) return std::nullopt;
    return datenbankName(*n);
}

const QStringList& A_CreateMandant::tabellen() {
    static const QStringList t{
        "VAKO001", "VAKO002", "VAKO003", "VAKO005", "VAKO010", "VAKO011", "VAKO012", "VAKO013", "VAKO014",
        "VAKO015", "VAKO016", "VAKO017", "VAKO018", "VAKO019", "VAKO020", "VAKO021", "VAKO028", "VAKO029",
        "VAKO040", "VAKO041", "VAKO051", "VAKO052", "VAKO061", "VAKO064", "VAKO091"};
    return t;
}

A_CreateMandant::A_CreateMandant(TDataModule01& dm, Zeile zeile) : dm_(dm), zeile_(std::move(zeile)) {
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing and the methods can report without a check.
    if (!zeile_) zeile_ = [](const QString&) {};
}

// Returns true only after the finished database carries its final name. Both numbers are checked
// before anything is written, and a refused number ends with its own box and no progress lines.
bool A_CreateMandant::Erstellen(const QString& mandantNr, const QString& vorlage) {
    const auto mandant = mandantenNummer(mandantNr);
    if (!mandant) {
        MessageService::error(kMandantNrUngueltig.arg(mandantNr));
        return false;
    }
    const auto vorlageDb = vorlageDatenbank(vorlage);
    if (!vorlageDb) {
        MessageService::error(kVorlageNrUngueltig.arg(vorlage));
        return false;
    }
    const QString name = datenbankName(*mandant);
    zeile_(QStringLiteral("Start DB-Erstellung für MandantenNr. ") + QString::number(*mandant));
    zeile_(QStringLiteral("Vergebener DB-Name: ") + name);
    zeile_(QString());
    // a new installation has no template yet: the default one starts empty, to be filled by the administrator
    if (vorlage.trimmed().isEmpty() && !leereVorlage(*vorlageDb)) {
        fehlgeschlagen(name);
        return false;
    }

    const QString rohbau = rohbauName(name);
    // Takes the final name and derives the partial one itself with rohbauName, so it works on the
    // same database as `rohbau` here.
    if (!rohbauAnlegen(name)) {
        // the name was taken or could not be made: nothing of ours to remove
        zeile_(QStringLiteral("    --> FEHLER bei DB-Create"));
        fehlgeschlagen(name);
        return false;
    }
    zeile_(QStringLiteral(" DB-CREATE \"") + name + QStringLiteral("\" erfolgreich!"));

    db::Connection& c = dm_.db();
    bool ok = false;
    try {
        db::Resolver r(c);
        // SQLite attaches outside a transaction only; a missing template is left for the copy to report
        r.attach(rohbau);
        if (r.databaseExists(*vorlageDb)) r.attach(*vorlageDb);
        zeile_(QStringLiteral(" DB-Connect erfolgreich!"));
        // Leaving this block without commit rolls back. The attaches above must stay in front of
        // it.
        db::Transaction t(c);
        zeile_(QStringLiteral(" Transaktions-Start"));
        // The order matters: the copied rows arrive with the template's tenant number and are
        // changed afterwards. Because of &&, a failed copy skips the numbering.
        ok = Create_MandantenDB(rohbau, *vorlageDb) && Setz_MandantNr(rohbau, name, *mandant);
        if (ok) {
            t.commit();
            // Renamed only after the commit, so the final name does not appear on a half-filled
            // database.
            r.renameDatabase(rohbau, name);
            zeile_(QStringLiteral(" Transaktionsende, Verarbeitung ok!"));
            zeile_(QStringLiteral(" Datenbankerstellung ") + name + QStringLiteral(" ohne Fehler!"));
        }
    } catch (const db::DbError& e) {
        zeile_(QStringLiteral("    --> FEHLER: ") + e.message());
        // `ok` may already be true when the rename throws after the commit. Without this reset the
        // run would be reported as a success although the final name was not given.
        ok = false;
    }
    if (ok) {
        MessageService::information(QStringLiteral("Vollzugsmeldung:\r\n\r\nDie Basis-Datenbank wurde korrekt erstellt"));
        return true;
    }
    // Placed after the try block, where the transaction and the resolver no longer exist, so the
    // drop does not run inside the rolled-back transaction.
    rohbauEntfernen(rohbau);
    fehlgeschlagen(name);
    return false;
}

// Makes an empty database under the partial name of `name`. If the final name is taken,
// Create_DataBase is called with that name just to give its refusal; otherwise remains under the
// partial name are dropped first.
bool A_CreateMandant::rohbauAnlegen(const QString& name) {
    const QString rohbau = rohbauName(name);
    try {
        db::Resolver r(dm_.db());
        if (r.databaseExists(name)) return Create_DataBase(dm_, name);   // refused with its message
        if (r.databaseExists(rohbau)) {
            zeile_(QStringLiteral(" Reste eines abgebrochenen Laufs entfernt: ") + rohbau);
            r.dropDatabase(rohbau);
        }
    } catch (const db::DbError& e) {
        zeile_(QStringLiteral("    --> FEHLER: ") + e.message());
        return false;
    }
    return Create_DataBase(dm_, rohbau);
}

// A failure here becomes a progress line and is not passed on: the callers are already on their
// way to report that the creation failed.
void A_CreateMandant::rohbauEntfernen(const QString& rohbau) {
    try {
        db::Resolver(dm_.db()).dropDatabase(rohbau);   // the rollback emptied it; the database itself goes too
    } catch (const db::DbError& e) {
        zeile_(QStringLiteral("    --> FEHLER beim Entfernen: ") + e.message());
    }
}

// The common ending of a run that fails after both numbers were accepted: two progress lines and
// one error box.
void A_CreateMandant::fehlgeschlagen(const QString& name) {
    zeile_(QStringLiteral(" Transaktions-Cancel, FEHLER!"));
    zeile_(QStringLiteral(" FEHLER: Es wurde KEINE Datenbank ") + name + QStringLiteral(" erstellt!"));
    MessageService::error(kErstellFehler);
}

// Ensures that the default template exists. An existing one is left as it is; a new one gets the
// three template tables without rows, built under the partial name and renamed last. On false the
// caller shows the error box.
bool A_CreateMandant::leereVorlage(const QString& vorlage) {
    const QString rohbau = rohbauName(vorlage);
    try {
        db::Resolver r(dm_.db());
        if (r.databaseExists(vorlage)) return true;
        if (!rohbauAnlegen(vorlage)) return false;
        r.attach(rohbau);
        for (const char* t : kVorlageTabellen)
            if (!Create_VAKOnnnIn(dm_, QString::fromLatin1(t), rohbau)) {
                rohbauEntfernen(rohbau);
                return false;
            }
        r.renameDatabase(rohbau, vorlage);
        zeile_(QStringLiteral(" Vorlage-Datenbank \"") + vorlage + QStringLiteral("\" leer angelegt"));
        return true;
    } catch (const db::DbError& e) {
        zeile_(QStringLiteral("    --> FEHLER: ") + e.message());
        rohbauEntfernen(rohbau);
        return false;
    }
}

// `name` is the partial database. The first table that fails ends the work; tables made before it
// are undone by the caller's transaction, so nothing is cleaned up here.
bool A_CreateMandant::Create_MandantenDB(const QString& name, const QString& vorlage) {
    for (const QString& table : tabellen()) {
        if (!Create_VAKOnnnIn(dm_, table, name)) {
            zeile_(QStringLiteral("    --> FEHLER bei ") + table);
            return false;
        }
        zeile_(QStringLiteral("   Erstellt: ") + table);
    }
    for (const char* t : kVorlageTabellen) {
        const QString table = QString::fromLatin1(t);
        if (!Copy_Table(dm_, vorlage, name, table, table)) {
            zeile_(table == QLatin1String("VAKO058") ? QStringLiteral("    --> FEHLER bei Kopieren VAKO058")
                                                     : QStringLiteral("    --> FEHLER bei ") + table);
            return false;
        }
        zeile_(QStringLiteral("   Übernommen: ") + table);
    }
    return true;
}

// Sets the number in all rows of the table, hence no WHERE. The table name is qualified with its
// database because the connection's own database has tables of the same name.
bool A_CreateMandant::Update_Tab(const QString& name, const QString& table, int mandant) {
    db::Connection& c = dm_.db();
    try {
        const QString q = db::Resolver(c).inDatabase(name, table);
        db::Transaction t(c);   // a savepoint, so a failure leaves the other updates possible
        c.execute(QStringLiteral("UPDATE ") + q + QStringLiteral(" SET Mandant=?"), {mandant});
        t.commit();
        zeile_(QStringLiteral("   Anpassung ") + table + QStringLiteral(" ok!"));
        return true;
    } catch (const db::DbError&) {
        zeile_(QStringLiteral("   Anpassung ") + table + QStringLiteral(" FEHLER!"));
        return false;
    }
}

bool A_CreateMandant::Setz_MandantNr(const QString& name, const QString& titel, int mandant) {
    zeile_(QStringLiteral(" DB ") + titel + QStringLiteral(": Start Mandant"));
    bool ok = true;
    // The call stands to the left of && on purpose: with `ok && Update_Tab(...)` the first failure
    // would skip the rest. If VAKO030 fails, VAKO052 and VAKO058 are still tried and reported, and
    // ok stays false.
    for (const char* t : kMandantTabellen) ok = Update_Tab(name, QString::fromLatin1(t), mandant) && ok;   // all four are tried
    if (ok) {
        zeile_(QStringLiteral(" DB ") + titel + QStringLiteral(": Ende Mandant ok!"));
        return true;
    }
    zeile_(QStringLiteral(" DB ") + titel + QStringLiteral(": FEHLER Mandant"));
    MessageService::error(kMandantFehler);
    return false;
}

bool A_CreateMandant::MandantNrAnpassen(const QString& mandantNr) {
    const auto mandant = mandantenNummer(mandantNr);
    if (!mandant) {
        MessageService::error(kMandantNrUngueltig.arg(mandantNr));
        return false;
    }
    db::Connection& c = dm_.db();
    try {
        db::Transaction t(c);
        // Returning without commit rolls back the outer transaction, including tables whose
        // savepoint succeeded. The error box was already shown by Setz_MandantNr; the catch below
        // shows it for errors of the transaction itself.
        if (!Setz_MandantNr(c.databaseName(), c.databaseName(), *mandant)) return false;
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        zeile_(QStringLiteral("    --> FEHLER: ") + e.message());
        MessageService::error(kMandantFehler);
        return false;
    }
}

} // namespace core
