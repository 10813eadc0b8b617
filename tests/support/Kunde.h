#pragma once
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "core/Series.h"
#include "core/Vako_Tables.h"
#include "core/Verweise.h"
#include "db/Connection.h"

#include <QRegularExpression>

namespace testsupport {

// Makes contact `lfdNr001` the active customer of `dm`, as choosing him in the program does, and writes his
// contact row (zeilenDa) unless one is there: every row written for the customer names him, and a write naming a
// contact that is not there is refused.
inline void zeilenDa(db::Connection& c, const QString& tabelle, const QList<int>& nummern);
inline void kundeWaehlen(core::TDataModule01& dm, int lfdNr001) {
    dm.GlLfdNr001 = lfdNr001;
    zeilenDa(dm.db(), QStringLiteral("VAKO001"), {lfdNr001});
}

// Rows `nummern` of `tabelle` (in the connected database) with nothing but their number, unless there: the
// rows a test's own rows name without the test looking at them. 0 and below name nothing.
inline void zeilenDa(db::Connection& c, const QString& tabelle, const QList<int>& nummern) {
    const db::TableDef* def = core::vakoTable(tabelle.mid(tabelle.lastIndexOf(QLatin1Char('.')) + 1));
    const bool mandant = !def || def->column(QStringLiteral("Mandant"));
    for (const int n : nummern) {
        if (n <= 0 || c.first(QStringLiteral("SELECT 1 FROM ") + tabelle + QStringLiteral(" WHERE LfdNr=?"), {n})) continue;
        if (mandant) c.execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (Mandant,LfdNr) VALUES (?,?)"), {1, n});
        else c.execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (LfdNr) VALUES (?)"), {n});
    }
}

// Notes running number `n` of `tabelle` as given, as the series notes the numbers it gives: a fixture's row
// written by hand keeps its number after its deletion as one the program wrote does.
inline void nummerGegeben(db::Connection& c, const QString& tabelle, qint64 n) {
    db::Transaction tx(c);
    core::highestNumber(c, core::series::lfdNr, {}, tabelle);
    core::keepNumber(c, core::series::lfdNr, {}, n, tabelle);
    tx.commit();
}

// Placeholders of rows named by their key text take numbers from here on, apart from the numbers tests write.
constexpr int kPlatzhalterAb = 900000;

// A row of `tabelle` whose column `schluessel` holds `text`, unless one is there: with nothing but its number and
// that key. Blank and "0" name nothing.
inline void schluesselDa(db::Connection& c, const QString& tabelle, const QString& schluessel, const QString& text) {
    if (text.isEmpty() || text == QLatin1String("0") ||
        c.first(QStringLiteral("SELECT 1 FROM ") + tabelle + QStringLiteral(" WHERE TRIM(") + schluessel + QStringLiteral(")=?"), {text}))
        return;
    const int n = std::max(c.scalar(QStringLiteral("SELECT MAX(LfdNr) FROM ") + tabelle).toInt(), kPlatzhalterAb - 1) + 1;
    c.execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (Mandant,LfdNr,") + schluessel + QStringLiteral(") VALUES (?,?,?)"), {1, n, text});
}

// A fixture's row written as core::insertRecord writes it, after the rows it names (its customer, playground,
// class, staff member ...) that are not there yet, each with nothing but its number (zeilenDa). Only for
// rows whose named rows the test does not look at; a test about a missing row writes that row itself.
inline void mitGenannten(db::Connection& c, const QString& tabelle, const core::Record& rec) {
    const qsizetype punkt = tabelle.lastIndexOf(QLatin1Char('.'));
    const QString name = tabelle.mid(punkt + 1);
    static const QRegularExpression kopie(QStringLiteral("^(.+)(_\\d+)$"));
    QString basis = name, kunde;
    if (const auto m = kopie.match(name); m.hasMatch() && core::isPerCustomerTable(m.captured(1))) {
        basis = m.captured(1);
        kunde = m.captured(2);
    }
    const QVariant eigene = rec.value(QStringLiteral("LfdNr"));
    // a row named by its key text (an order by its number) that this row is: the placeholder an earlier fixture
    // row made for it makes way
    for (const core::Verweis& v : core::verweiseAuf(basis)) {
        if (v.schluessel.isEmpty() || !rec.has(v.schluessel)) continue;
        c.execute(QStringLiteral("DELETE FROM ") + tabelle + QStringLiteral(" WHERE TRIM(") + v.schluessel + QStringLiteral(")=? AND LfdNr>=?"),
                  {rec.value(v.schluessel).toString().trimmed(), kPlatzhalterAb});
    }
    for (const auto& [feld, wert] : rec.items()) {
        const int n = wert.toInt();
        for (const core::Verweis* v : core::verweiseVon(basis, feld)) {
            const QString ziel = tabelle.left(punkt + 1) + v->ziel + (core::isPerCustomerTable(v->ziel) ? kunde : QString());
            if (!v->schluessel.isEmpty()) {
                schluesselDa(c, ziel, v->schluessel, wert.toString().trimmed());
                continue;
            }
            if (n <= 0 || (v->ziel.compare(basis, Qt::CaseInsensitive) == 0 && eigene.isValid() && eigene.toInt() == n)) continue;
            zeilenDa(c, ziel, {n});
        }
    }
    // a row an earlier fixture row named and that is written now in full: its placeholder makes way
    if (const int n = rec.value(QStringLiteral("LfdNr")).toInt(); n > 0)
        if (const auto da = c.first(QStringLiteral("SELECT * FROM ") + tabelle + QStringLiteral(" WHERE LfdNr=?"), {n})) {
            bool leer = true;
            for (int i = 0; i < da->count() && leer; ++i) {
                const QString f = da->fieldName(i);
                leer = f.compare(QLatin1String("LfdNr"), Qt::CaseInsensitive) == 0 || f.compare(QLatin1String("Mandant"), Qt::CaseInsensitive) == 0 ||
                       da->value(i).isNull();
            }
            if (leer) {
                const core::VerweiseUngeprueft platzhalter;   // what names it names the full row right after
                c.execute(QStringLiteral("DELETE FROM ") + tabelle + QStringLiteral(" WHERE LfdNr=?"), {n});
            }
        }
    core::insertRecord(c, tabelle, rec);
}

} // namespace testsupport
