/*
 * Computes what a one-year order calendar displays: the public holidays, the text and marks of a
 * day cell, and the days on which the orders in VAKO061 run. Days are addressed by day of the
 * year, so the holiday list and the mark arrays have 367 entries and entry 0 stays empty. spanne()
 * works out an order's first and last day in memory and spannenBedingung() states the same rule in
 * SQL; change one without the other and the marks of a year no longer agree with the list of a
 * day. Versorg_AdvSGKalender uses both, the condition to fetch and spanne() to mark, while
 * SQL_VAKO061_Akt needs just the condition.
 */
#include "orders/PrfAtrKalender.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"

namespace orders {

namespace {

const QString kAuftraege = QStringLiteral("VAKO061");
const QDate kFruehestesEnde(2000, 1, 1);   // an earlier end counts as none
constexpr int kOhneEnde = 7;               // days after the start an order without end runs on

} // namespace

// ---- holidays ----------------------------------------------------------------------------------

QDate ostersonntag(int jahr) {
    // Integer division and remainder throughout. For 2024: a = 10, b = 20, c = 24, g = 6, h = 4, l
    // = 5, m = 0; then 4 + 5 + 114 = 123, 123 / 31 = 3 and 123 % 31 + 1 = 31, so 31 March.
    const int a = jahr % 19, b = jahr / 100, c = jahr % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int monat = (h + l - 7 * m + 114) / 31;
    const int tag = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(jahr, monat, tag);
}

QStringList InitFeiertage(int jahr) {
    // 367 entries let dayOfYear() be the index without an offset, including day 366 of a leap
    // year.
    QStringList li(367);
    const QDate ostern = ostersonntag(jahr);
    const auto fest = [&](int tag, int monat, const char* name) { li[QDate(jahr, monat, tag).dayOfYear()] = QString::fromUtf8(name); };
    const auto beweglich = [&](int abstand, const char* name) { li[ostern.addDays(abstand).dayOfYear()] = QString::fromUtf8(name); };
    // in this order: a later entry of the same day wins
    fest(1, 1, "Neujahr");
    fest(6, 1, "Hl. Drei Könige");
    beweglich(-2, "Karfreitag");
    beweglich(0, "Ostersonntag");
    beweglich(1, "Ostermontag");
    beweglich(39, "Christi Himmelfahrt");
    beweglich(49, "Pfingsten");
    beweglich(50, "Pfingstmontag");
    beweglich(60, "Fronleichnam");
    // The place in the order matters here: in 2008 Easter fell on 23 March, so Easter + 39 was 1
    // May as well, and this entry replaces "Christi Himmelfahrt".
    fest(1, 5, "Tag der Arbeit");
    fest(15, 8, "Mariä Himmelfahrt");
    fest(3, 10, "Tag der Deutschen Einheit");
    fest(1, 11, "Allerheiligen");
    fest(24, 12, "Hl. Abend");
    fest(25, 12, "Weihnachten");
    fest(26, 12, "2.Feiertag");
    fest(31, 12, "Silvester");
    return li;
}

// ---- day cells ---------------------------------------------------------------------------------

const QStringList kMonate = {QStringLiteral("Januar"),    QStringLiteral("Februar"), QStringLiteral("März"),     QStringLiteral("April"),
                             QStringLiteral("Mai"),       QStringLiteral("Juni"),    QStringLiteral("Juli"),     QStringLiteral("August"),
                             QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
const QStringList kTage = {QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                           QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")};

QString zellText(const QDate& tag, const QString& feiertag) {
    // Qt numbers Monday 1 to Sunday 7, while kTage starts with Sunday; % 7 turns the 7 into index
    // 0 and leaves the other days as they are.
    QString t = QString::number(tag.day()).rightJustified(3, QLatin1Char(' ')) + QLatin1Char(' ') + kTage.at(tag.dayOfWeek() % 7);
    if (feiertag.isEmpty()) return t + QLatin1Char(' ');
    return t + QStringLiteral("*   ") + feiertag;
}

bool traegtMarken(const QDate& tag, const QString& feiertag) { return tag.dayOfWeek() <= 5 && feiertag.isEmpty(); }

const QList<Markenart>& markenArten() {
    static const QList<Markenart> arten = [] {
        const QColor rosa(255, 185, 255);
        QList<Markenart> a = {{0, QStringLiteral("RK"), 52, rosa}, {1, QStringLiteral("QK"), 82, rosa}, {2, QStringLiteral("HK"), 112, rosa}};
        // The kinds 3 to 7 sit one 30 pixel step further right than their number suggests: SK3 at
        // 52 + 30 * 4 = 172, SK7 at 52 + 30 * 8 = 292.
        for (int k = 3; k <= 7; ++k) a.append({k, QStringLiteral("SK%1").arg(k), 52 + 30 * (k + 1), rosa});
        a.append({8, QStringLiteral("SPK"), 172, QColor(255, 166, 166)});
        return a;
    }();
    return arten;
}

// ---- the orders of a year ----------------------------------------------------------------------

Spanne spanne(const db::Row& auftrag) {
    const QDate start = auftrag.date(QStringLiteral("StartDatum")), startIst = auftrag.date(QStringLiteral("StartDatumIST"));
    const QDate endePlan = auftrag.date(QStringLiteral("EndDatumPlan")), endeTats = auftrag.date(QStringLiteral("EndDatumTats"));
    Spanne s;
    // The actual start counts only together with a planned end that is not before it; without a
    // planned end the planned start is used even if an actual one is stored.
    s.von = startIst.isValid() && endePlan.isValid() && startIst <= endePlan ? startIst : start;
    if (!s.von.isValid()) return s;
    // A valid actual end hides the planned one even when it lies before 2000; the next line then
    // gives start + 7, not the planned end. An order from 10 March without an end runs to 17
    // March.
    const QDate ende = endeTats.isValid() ? endeTats : endePlan;
    s.bis = ende.isValid() && ende >= kFruehestesEnde ? ende : s.von.addDays(kOhneEnde);
    return s;
}

db::Conditions spannenBedingung(const db::Dialect& dialect, const QDate& von, const QDate& bis) {
    // The same rule as spanne(), with the dates computed here: "start + 7 >= von" is "start >= von - 7".
    const QString start = QStringLiteral(
        "(CASE WHEN StartDatumIST IS NOT NULL AND EndDatumPlan IS NOT NULL AND StartDatumIST <= EndDatumPlan "
        "THEN StartDatumIST ELSE StartDatum END)");
    const QString ende = QStringLiteral("COALESCE(EndDatumTats, EndDatumPlan)");
    db::Conditions w(dialect);
    // Both spellings are listed because LIKE is case-sensitive on some databases. A row whose
    // AtrNrS is NULL drops out too, since the comparison is then unknown.
    w.add(QStringLiteral("NOT (AtrNrS LIKE ? OR AtrNrS LIKE ?)"), {QStringLiteral("S-%"), QStringLiteral("s-%")});
    // "Before the next day" rather than "up to bis", so a start stored with a time of day on the
    // last day still counts. A row without any start compares as NULL and drops out.
    w.add(start + QStringLiteral(" < ?"), {bis.addDays(1)});
    // The first branch takes orders with a usable end, the second those without one. For von = 17
    // March the second needs a start from 10 March on. The binds below must keep the order of the
    // question marks.
    w.add(QStringLiteral("(%1 >= ? AND %1 >= ?) OR ((%1 IS NULL OR %1 < ?) AND %2 >= ?)").arg(ende, start),
          {kFruehestesEnde, von, kFruehestesEnde, von.addDays(-kOhneEnde)});
    return w;
}

bool proPruefer(const core::TDataModule01& dm) { return dm.GlMandant.trimmed() == QLatin1String("98"); }

namespace {

// The inspectors' abbreviations in name order; two that share their first three letters share a column.
QStringList prueferKuerzel(db::Connection& c, const QString& tabelle, int jahr) {
    // For 2024 this reads orders with an AtrJahr above 2022. DISTINCT covers the number as well as
    // the name, so two inspectors can put the same abbreviation into the list twice.
    QStringList k;
    for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT Ausf_LfdNr, Ausf_Name1 FROM ") + tabelle +
                                         QStringLiteral(" WHERE AtrJahr > ? ORDER BY Ausf_Name1"),
                                     {jahr - 2}))
        k.append(r.str(QStringLiteral("Ausf_Name1")).left(3));
    return k;
}

} // namespace

Jahresmarken Versorg_AdvSGKalender(core::TDataModule01& dm, int jahr, bool mitPruefern) {
    db::Connection& c = dm.db();
    const QString tabelle = db::Resolver(c).table(kAuftraege);
    const QDate erster(jahr, 1, 1), letzter(jahr, 12, 31);
    Jahresmarken m;
    m.jahr = jahr;
    // Both arrays are created full size and cleared, so the loop below can write by day without
    // checking bounds.
    m.arten = QVector<quint16>(367, 0);
    m.proPruefer = mitPruefern;
    if (mitPruefern) {
        m.kuerzel = prueferKuerzel(c, tabelle, jahr);
        m.prueferTage = QVector<bool>(367 * m.kuerzel.size(), false);
    }
    const db::Conditions w = spannenBedingung(c.dialect(), erster, letzter);
    const db::Rows rows =
        c.select(QStringLiteral("SELECT StartDatum, StartDatumIST, EndDatumPlan, EndDatumTats, AtrArtKz, Ausf_Name1 FROM ") + tabelle +
                     w.where(),
                 w.binds());
    for (const db::Row& r : rows) {
        const Spanne s = spanne(r);
        // The year's condition can let through an order whose end lies before its start, when both
        // touch the year; gueltig() drops it. The other two tests keep the day numbers below
        // within this year.
        if (!s.gueltig() || s.bis < erster || s.von > letzter) continue;
        const int art = r.toInt(QStringLiteral("AtrArtKz"));
        // Kind 3 becomes bit value 8. A kind outside 0 to 8 gets no bit, yet the order still marks
        // its inspector's column.
        const quint16 bit = art >= 0 && art <= 8 ? quint16(1u << art) : 0;
        // indexOf finds the first of equal abbreviations, so a repeated column stays empty. An
        // inspector who is not in the list gives -1 and no mark.
        const int spalte = mitPruefern ? m.kuerzel.indexOf(r.str(QStringLiteral("Ausf_Name1")).left(3)) : -1;
        const int bis = std::min(s.bis, letzter).dayOfYear();
        // Clipped to the year: an order from 20 December 2023 to 5 January 2024 marks days 1 to 5
        // of 2024.
        for (int d = std::max(s.von, erster).dayOfYear(); d <= bis; ++d) {
            m.arten[d] |= bit;
            if (spalte >= 0) m.prueferTage[d * m.kuerzel.size() + spalte] = true;
        }
    }
    return m;
}

core::GridQuery SQL_VAKO061_Akt(core::TDataModule01& dm, const QDate& tag) {
    db::Connection& c = dm.db();
    // The same day as both limits leaves the orders that start on or before it and end on or after
    // it.
    const db::Conditions w = spannenBedingung(c.dialect(), tag, tag);
    return {QStringLiteral("SELECT AtrNrS, AtrBezeichnung, Ausf_Name1, StartDatum, StartDatumIST, EndDatumPlan, EndDatumTats, AtrNr, "
                           "LfdNr FROM ") +
                db::Resolver(c).table(kAuftraege) + w.where(),
            w.binds(), QStringLiteral("AtrNrS"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

} // namespace orders
