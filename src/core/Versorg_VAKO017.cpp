/*
 * Builds the first rows of VAKO017 out of the objects in VAKO010 with a single INSERT ... SELECT.
 * Versorg_VAKO017 counts the objects, obtains the next free number and runs the statement that
 * insertSql assembles, with perKind supplying the texts of each kind. Text and bound values are
 * built side by side, so each question mark must stay in the order in which its value is appended.
 */
#include "core/Versorg_VAKO017.h"

#include "core/DataModule.h"
#include "core/RunningNumbers.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

namespace core {

const QString kFehlerSchreibenVAKO017 = QStringLiteral("FEHLER:\r\n\r\nFehler beim Schreiben VAKO017");

namespace {
// The inspection kinds in the order their rows are numbered per object (1..4 in the statement).
struct Kind {
    // Written to PruefArtKZ; art goes to PruefArt and bemerkung to Bemerkung.
    const char* kz;
    const char* art;
    const char* bemerkung;
};
// The position decides the number: index 0 is k.Nr 1 (HU), index 3 is k.Nr 4 (HYG). A new kind or
// another order also needs changes to the loop in perKind and to the UNION, the CASE expressions
// and the WHERE in insertSql.
constexpr Kind kKinds[] = {
    {"HU", "Haupt-Untersuchung", "Operative Kontrolle"},
    {"QU", "Quartals-Untersuchung", "Operative Kontrolle"},
    {"RK", "Routine-Kontrolle", "Sicht-Kontrolle"},
    {"HYG", "Hygiene-Kontrolle", "Hygiene-Kontrolle"},
};

// "CASE k.Nr WHEN 1 THEN ? ... END" with one bound text per kind.
QString perKind(const char* Kind::*member, QVariantList& binds) {
    QString sql = QStringLiteral("CASE k.Nr");
    for (int i = 0; i < 4; ++i) {
        sql += QStringLiteral(" WHEN %1 THEN ?").arg(i + 1);
        // Appends in the order of the marks; for kz these are HU, QU, RK, HYG.
        binds << QString::fromUtf8(kKinds[i].*member);
    }
    return sql + QStringLiteral(" END");
}

// Leaves 17 values in binds, which must come in empty: customer number, base, workstation, time
// and user mark, then four texts for each of the three perKind calls.
QString insertSql(db::Connection& c, const QString& v017, const QString& v010, QVariantList& binds, const TDataModule01& dm,
                  int base) {
    // PostgreSQL gives an untyped parameter in a SELECT list the type text; name the others.
    const bool pg = c.engine() == db::Engine::PostgreSQL;
    auto typed = [pg](const char* type) { return pg ? QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type)) : QStringLiteral("?"); };
    bool ok = false;
    const int mandant = dm.GlMandant.trimmed().toInt(&ok);
    // Text that is no number, also a blank one, is stored as NULL and not as 0. The null keeps the
    // type int.
    binds << (ok ? QVariant(mandant) : QVariant(QMetaType(QMetaType::Int))) << base;
    const int apz = dm.GlWSNr.trimmed().toInt(&ok);
    binds << (ok ? QVariant(apz) : QVariant(QMetaType(QMetaType::Int))) << QDateTime::currentDateTime() << dm.GlNKz;
    // ROW_NUMBER counts from 1 and only over rows that pass the WHERE, so the numbers have no
    // gaps. With base 40, an object wanting HU and RK gets 41 and 42, and the next object starts
    // at 43. An interval that is NULL or below 1 gives no row.
    QString sql = QStringLiteral(
        "INSERT INTO %1 (Mandant,LfdNr,APZ_Nr,ErstDat,ErstKenn,LfdNr_VAKO001,LfdNr_VAKO010,TreeTitle,"
        "PruefArtKZ,PruefArt,Bemerkung,PruefAbstand,Einheit,LetztPrf,LetztStatus) "
        "SELECT %2, %3 + ROW_NUMBER() OVER (ORDER BY o.LfdNr, k.Nr), %4, %5, ?, o.LfdNr_VAKO001, o.LfdNr, o.TreeTitle, ")
                      .arg(v017, typed("INTEGER"), typed("INTEGER"), typed("INTEGER"), typed("TIMESTAMP"));
    sql += perKind(&Kind::kz, binds) + QStringLiteral(", ");
    sql += perKind(&Kind::art, binds) + QStringLiteral(", ");
    sql += perKind(&Kind::bemerkung, binds) + QStringLiteral(", ");
    // The hygiene row takes no interval and no last inspection from the object.
    sql += QStringLiteral(
        "CASE k.Nr WHEN 1 THEN o.PrfAbstand_HU WHEN 2 THEN o.PrfAbstand_QU WHEN 3 THEN o.PrfAbstand_RK END, "
        "CASE k.Nr WHEN 1 THEN o.PrfEinheit_HU WHEN 2 THEN o.PrfEinheit_QU WHEN 3 THEN o.PrfEinheit_RK END, "
        "CASE k.Nr WHEN 1 THEN o.LetztDatumHU WHEN 2 THEN o.LetztDatumQU WHEN 3 THEN o.LetztDatumRK END, "
        "CASE k.Nr WHEN 1 THEN o.LetztStatusHU WHEN 2 THEN o.LetztStatusQU WHEN 3 THEN o.LetztStatusRK ELSE 0 END "
        "FROM %1 o CROSS JOIN (SELECT 1 AS Nr UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) k "
        "WHERE o.ObjektArt<9 AND ((k.Nr=1 AND o.PrfAbstand_HU>=1) OR (k.Nr=2 AND o.PrfAbstand_QU>=1) "
        "OR (k.Nr=3 AND o.PrfAbstand_RK>=1) OR (k.Nr=4 AND o.HygieneKontr>=1))")
               .arg(v010);
    return sql;
}
} // namespace

int Versorg_VAKO017(TDataModule01& dm) {
    db::Connection& c = dm.db();
    // In tenant mode both are the active customer's own tables ("VAKO010_17"), as the new VAKO017 is.
    const db::Resolver r(c);
    const QString v010 = r.table(vakoTableName(dm, QStringLiteral("VAKO010")));
    const QString v017 = r.table(vakoTableName(dm, QStringLiteral("VAKO017")));
    // Stands outside the try so that an unreadable VAKO010 reaches the caller as an exception. It
    // counts the objects, not the rows written: one without any wanted kind counts too.
    const int objects = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ObjektArt<9").arg(v010)).toInt();
    try {
        withNextLfdNr(c, v017, [&](int next) {
            QVariantList binds;
            // ROW_NUMBER adds at least 1, so the base is one less than the first free number.
            const QString sql = insertSql(c, v017, v010, binds, dm, next - 1);
            c.execute(sql, binds);
        });
    } catch (const db::DbError&) {
        platform::MessageService::error(kFehlerSchreibenVAKO017);
        return 0;
    }
    return objects;
}

} // namespace core
