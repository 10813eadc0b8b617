/*
 * Works out what the monitoring board starts with and reads from: page and filter presets, date
 * ranges, table names, customer restriction, caption and remembered panel widths. The functions
 * keep no state of their own; they take the session values from the data module and hand back
 * plain values, add conditions to the caller's query, or go to the ini file. Tenant mode,
 * GlMandSys above 0, decides whether the customer matters in the filter and the caption.
 */
#include "tasks/SPP_Monitoring_TMS.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "db/Conditions.h"
#include "db/Resolver.h"

namespace tasks {

MonitorPreset monitorPreset(const core::TDataModule01& dm, const MonitorStart& s) {
    MonitorPreset p;
    if (dm.GlMenu.isEmpty()) return p;   // no preset and no search until the user acts
    p.suchen = true;
    // The menu string and the active page win over the start arguments. The size test must come
    // first, since at(1) needs a second character.
    if ((dm.GlMenu.size() > 1 && dm.GlMenu.at(1) == QLatin1Char('1')) || dm.GlActivePage == 2) {
        p.seite = SeiteAufgaben;
        p.aufgabenStatus = 2;
    } else if (s.u_register > 0) {
        p.seite = s.u_register;
        // u_index counts only with panel 1, and only for the task and order pages; otherwise the
        // status filters stay at -1.
        if (s.u_panel == 1) {
            if (s.u_register == SeiteAufgaben) p.aufgabenStatus = s.u_index;
            else if (s.u_register == SeiteAuftrag) p.atrStatus = s.u_index;
        }
    } else if (s.u_PrfErgIdx > 0) {
        // Reached only without a start page, so the board stays on SeitePruefung. The inspection
        // kind is taken only along with a result filter.
        p.prfErgIdx = s.u_PrfErgIdx;
        if (s.U_PrfArtIdx > 0) p.prfArtIdx = s.U_PrfArtIdx;
    }
    return p;
}

Zeitraum zeitraum(int index, const QDate& heute) {
    switch (index) {
    case 0: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday gives 1 - 3 = -2 days, a
        // Sunday -6.
        const QDate montag = heute.addDays(1 - heute.dayOfWeek());
        return {montag, montag.addDays(6)};
    }
    case 1: return {QDate(heute.year(), heute.month(), 1), QDate(heute.year(), heute.month(), heute.daysInMonth())};
    case 3: {
        const int jahr = heute.addDays(-365).year();
        return {QDate(jahr, 1, 1), QDate(jahr, 12, 31)};
    }
    case 4: return {QDate(2010, 1, 1), QDate(heute.year(), 12, 31)};
    // Index 2 and any unknown index give the current calendar year.
    default: return {QDate(heute.year(), 1, 1), QDate(heute.year(), 12, 31)};
    }
}

MonitorTabellen monitorTabellen(core::TDataModule01& dm, const QString& akt_extdbnr) {
    MonitorTabellen t;
    const QString ext = akt_extdbnr.trimmed();
    t.eigeneDb = !ext.isEmpty() && ext != QStringLiteral("0");
    db::Resolver r(dm.db());
    // Reads t.eigeneDb by reference, so the flag has to be set before the first call. With "12"
    // the names resolve in database VAKO_12; blank or "0" uses the normal tables.
    auto name = [&](const char* base) {
        const QString b = QLatin1String(base);
        return t.eigeneDb ? r.inDatabase(QStringLiteral("VAKO_") + ext, b) : r.table(b);
    };
    t.vako010 = name("VAKO010");
    t.vako017 = name("VAKO017");
    t.vako020 = name("VAKO020");
    t.vako030 = name("VAKO030");
    t.vako040 = name("VAKO040");
    t.vako041 = name("VAKO041");
    t.vako042 = name("VAKO042");
    t.vako051 = name("VAKO051");
    t.vako052 = name("VAKO052");
    t.vako061 = name("VAKO061");
    return t;
}

void kundenFilter(db::Conditions& w, const core::TDataModule01& dm, int akt_kunde, const QString& column) {
    if (dm.GlMandSys <= 0) return;
    if (akt_kunde > 0) {
        w.equals(column, akt_kunde);
        return;
    }
    if (dm.GlLiZugriff001.isEmpty()) return;
    QList<int> nummern;
    // An entry that is not a number becomes 0 in the list.
    for (const QString& e : dm.GlLiZugriff001) nummern << e.trimmed().toInt();
    w.in(column, nummern);
}

QString monitorCaption(const core::TDataModule01& dm, int akt_kunde) {
    const QString basis = QStringLiteral("QVX-Monitoring");
    if (dm.GlMandSys <= 0) return basis;
    if (akt_kunde <= 0) return basis + QStringLiteral("     ") + kAlleMandanten;
    // the customer's names between ">" and "<"; no name, no brackets
    QString name = dm.GlKName1.trimmed();
    if (!dm.GlKName2.trimmed().isEmpty()) name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + dm.GlKName2.trimmed();
    return name.isEmpty() ? basis : basis + QStringLiteral("     >") + name + QStringLiteral("<");
}

int leseBreite(const core::TDataModule01& dm, const QString& key, int aktuell) {
    bool ok = false;
    const int breite = core::GetIniItem(dm.paths.sIniFileName, QStringLiteral("ExitValues"), key).trimmed().toInt(&ok);
    // Text that is not a whole number counts as missing too and is overwritten.
    if (!ok) {
        schreibeBreite(dm, key, aktuell);
        return aktuell;
    }
    // The replacement 10 is only returned, not written back; the content tree's width passes
    // unchanged.
    return key == kBreiteListe && breite < 5 ? 10 : breite;
}

void schreibeBreite(const core::TDataModule01& dm, const QString& key, int breite) {
    if (dm.paths.sIniFileName.isEmpty()) return;
    core::WriteIniItem(dm.paths.sIniFileName, QStringLiteral("ExitValues"), key, QString::number(breite));
}

} // namespace tasks
