#include "findings/Material_Stamm.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/KlassenSperre.h"
#include "core/GridExport.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Verweise.h"
#include "db/Conditions.h"
#include "core/a_VAKO_Listen.h"
#include "core/FeldWert.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "platform/PathMapping.h"

#include <QDir>

namespace findings {

const QString kNeueMaterialFrage =
    QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll eine NEUE MATERIAL-KLASSE erstellt werden?\r\n\r\n");

namespace {
const QString kCodes = QStringLiteral("VAKO058");

// Material rows only: the code list holds other families whose Gruppe numbers must never be touched here.
db::Conditions material(const db::Dialect& d, const QString& prefix = {}) {
    db::Conditions w(d);
    w.equalsCI(prefix + QStringLiteral("SA"), QStringLiteral("M")).equalsCI(prefix + QStringLiteral("Abk"), QStringLiteral("MATERIAL"));
    return w;
}

core::WriteResult schreibe(const QString& meldung, const std::function<core::WriteResult()>& write) {
    core::WriteResult r = core::guardWrite(write);
    if (r.isFailed()) r.message = meldung;
    return r;
}
} // namespace

MaterialStamm::MaterialStamm(core::TDataModule01& dm) : dm_(dm) {}

db::Rows MaterialStamm::hauptklassen(const QString& such) const {
    db::Conditions w = material(dm_.db().dialect(), QStringLiteral("k."));
    w.add(QStringLiteral("k.LfdNr=k.Gruppe")).isNull(QStringLiteral("k.LoeDat"));
    if (!such.isEmpty()) w.contains(QStringLiteral("k.Bezeichnung"), such);
    db::Conditions g = material(dm_.db().dialect(), QStringLiteral("g."));
    g.add(QStringLiteral("g.Gruppe=k.LfdNr")).isNull(QStringLiteral("g.LoeDat"));
    return dm_.db().select(QStringLiteral("SELECT k.*, (SELECT COUNT(*) FROM VAKO058 g") + g.where() +
                               QStringLiteral(") AS AnzGruppe FROM VAKO058 k") + w.where() + QStringLiteral(" ORDER BY k.Bezeichnung, k.LfdNr"),
                           g.binds() + w.binds());
}

db::Rows MaterialStamm::unterklassen(int haupt, const QString& such) const {
    db::Conditions w = material(dm_.db().dialect());
    w.equals(QStringLiteral("Gruppe"), haupt).add(QStringLiteral("LfdNr<>Gruppe")).isNull(QStringLiteral("LoeDat"));
    if (!such.isEmpty()) w.contains(QStringLiteral("Bezeichnung"), such);
    return dm_.db().select(QStringLiteral("SELECT * FROM VAKO058") + w.where() + QStringLiteral(" ORDER BY Bezeichnung, LfdNr"), w.binds());
}

core::GridQuery MaterialStamm::verwendungAbfrage() const {
    // Objects carry an object class, never a material: counting the objects of the object class that
    // merely has the same number would show a usage that does not exist.
    db::Conditions w(dm_.db().dialect());
    w.nothing();
    return {QStringLiteral("SELECT o.ObjektIdNr AS Ident, p.ObjektBezeichnung AS platz, o.ObjektBezeichnung AS objekt, "
                           "o.LfdNr AS o_lfdnr, o.Gruppe AS o_gruppe FROM VAKO010 o JOIN VAKO010 p ON p.LfdNr=o.Gruppe") +
                w.where(),
            w.binds(), QStringLiteral("platz, objekt"), QStringLiteral("o_lfdnr"), QStringLiteral("o_lfdnr")};
}

core::WriteResult MaterialStamm::exportVerwendung(const QString& klassenName, QString* pfad) const {
    return core::guardWrite([&]() -> core::WriteResult {
        const QString ordnerText = dm_.paths.sDatExpDir.trimmed().isEmpty() ? QStringLiteral("c:\\jymgmbh") : dm_.paths.sDatExpDir.trimmed();
        const QString ordner = platform::mapPath(ordnerText);
        const QString name = exportDateiName(klassenName);
        if (pfad) *pfad = ordnerText + QLatin1Char('\\') + name;
        if (ordner.isEmpty() || !QDir(ordner).exists())
            return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDer Export-Ordner >") + core::anzeigePfad(ordnerText) +
                                             QStringLiteral("< ist nicht vorhanden!"));
        // the header of the object-class export; the description columns stay empty without objects
        QList<core::CsvColumn> csv;
        for (const auto& [feld, kopf] : QList<std::pair<QString, QString>>{{QStringLiteral("Ident"), QStringLiteral("ObjektId")},
                                                                          {QStringLiteral("platz"), QStringLiteral("Platz")},
                                                                          {QStringLiteral("objekt"), QStringLiteral("Objekt")},
                                                                          {QStringLiteral("Abmass"), QStringLiteral("Abmass")},
                                                                          {QStringLiteral("Flaeche"), QStringLiteral("Flaeche")},
                                                                          {QStringLiteral("raum"), QStringLiteral("raum")},
                                                                          {QStringLiteral("Gewicht"), QStringLiteral("Gewicht")},
                                                                          {QStringLiteral("Maschinell"), QStringLiteral("Maschinell")}})
            csv.append({{feld, kopf}, kopf, {}});
        const core::GridQuery q = verwendungAbfrage();
        QString fehler;
        if (!core::exportCsv(dm_.db(), q, q.orderBy, csv, QDir(ordner).filePath(name), core::CsvEncoding::Windows1252, &fehler))
            return core::WriteResult::failed(fehler);
        return core::WriteResult::saved();
    });
}

db::Rows MaterialStamm::dokumente(int klasse, int gruppe, bool gesamt) const {
    return ObjektBefundStamm(dm_).dokumente(klasse, gruppe, gesamt, core::kZuordnungMaterial);
}

core::WriteResult MaterialStamm::neueKlasse(int haupt, const QString& name, const QString& kurz, const QString& lang,
                                            const QDateTime& jetzt) {
    if (name.trimmed().isEmpty()) return core::WriteResult::refused(eingabeFehler(kKeineKlassenbezeichnung), QStringLiteral("Bezeichnung"));
    return schreibe(kSchreibKlasseFehler, [&] {
        db::Connection& c = dm_.db();
        db::Transaction t(c);
        // a sub-class is written under its main class's lock: a deletion of the main class on another
        // workstation either took it along or has left no main class to write under
        if (haupt > 0 && !core::materialKlasseSperren(c, haupt)) return core::WriteResult::failed(kSchreibKlasseFehler);
        const int n = core::withNextLfdNr(dm_.db(), kCodes, [&](int next) {
            core::insertRecord(dm_.db(), kCodes,
                               core::Record{{"Mandant", dm_.GlMandant.toInt()}, {"LfdNr", next}, {"Gruppe", haupt > 0 ? haupt : next},
                                            {"SA", QStringLiteral("M")}, {"Abk", QStringLiteral("MATERIAL")}, {"Bezeichnung", name},
                                            {"Kurztext", kurz}, {"Langtext", lang}, {"ErstDat", jetzt}, {"ErstKenn", dm_.GlNKz}});
        });
        core::halt("material.geschrieben");
        t.commit();
        return core::WriteResult::saved(n);
    });
}

core::WriteResult MaterialStamm::klasseAendern(int lfdNr, const QString& name, const QString& kurz, const QString& lang,
                                               const QDateTime& jetzt, core::GelesenerSatz gelesen, const QStringList& wieBeimLesen) {
    if (name.trimmed().isEmpty()) return core::WriteResult::refused(eingabeFehler(kKeineKlassenbezeichnung), QStringLiteral("Bezeichnung"));
    return schreibe(kSchreibKlasseFehler, [&] {
        core::Record neu{{"LfdNr", lfdNr}, {"Bezeichnung", name}, {"Kurztext", kurz}, {"Langtext", lang},
                         {"AendDat", jetzt},  {"AendKenn", dm_.GlNKz}};
        core::wieGelesenLassen(neu, gelesen, wieBeimLesen);   // whatever the widget made of a text left alone
        // only what the user changed against the class as shown, so a text changed meanwhile elsewhere
        // stays; a class another workstation deleted meanwhile is not saved, and that is said
        return core::updateGelesen(dm_.db(), kCodes, neu, gelesen);
    });
}

KlassenLoeschung MaterialStamm::loeschung(int klasse, bool haupt, const QString& name) const {
    KlassenLoeschung l;
    l.klassen = {klasse};
    QString warnung;
    if (haupt) {
        try {
            db::Conditions w = material(dm_.db().dialect());
            w.equals(QStringLiteral("Gruppe"), klasse);
            for (const db::Row& r : dm_.db().select(QStringLiteral("SELECT LfdNr FROM VAKO058") + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds()))
                if (!l.klassen.contains(r.toInt(QStringLiteral("LfdNr")))) l.klassen << r.toInt(QStringLiteral("LfdNr"));
            // material classes have no catalogue findings: their count stays 0
            warnung = l.klassen.size() <= 1 ? QStringLiteral("Die Klasse besitzt 0 Stamm-Befunde\r\n\r\n")
                                            : QStringLiteral("Die Klasse besitzt ") + QString::number(l.klassen.size() - 1) +
                                                  QStringLiteral(" Unterklassen\r\nund insgesamt 0 Stamm-Befunde\r\n\r\n");
        } catch (const db::DbError&) {
            l.lesefehler = kLeseGruppeFehler;
        }
    }
    l.frage = QStringLiteral("Frage zum LÖSCHEN:\r\n\r\n") + warnung +
              QStringLiteral("Sind Sie sich absolut sicher, die angewählte Klasse:\r\n\r\n>>>    ") + name +
              QStringLiteral("\r\n\r\nendgültig zu LÖSCHEN?");
    return l;
}

core::WriteResult MaterialStamm::loeschen(const KlassenLoeschung& l, bool haupt) {
    return schreibe(kLoeschKlasseFehler, [&] {
        db::Connection& c = dm_.db();
        db::Transaction t(c);
        db::Conditions w = material(c.dialect());
        db::Conditions welche(c.dialect(), db::Conditions::Join::Or);
        welche.in(QStringLiteral("LfdNr"), l.klassen);
        // a sub-class added meanwhile by another workstation goes with its main class rather than being left without one
        if (haupt) welche.equals(QStringLiteral("Gruppe"), l.klassen.value(0));
        w.add(welche);
        // The classes are locked first, so no sub-class is added any more, then read with their sub-classes
        // and locked: a sub-class written under the main class either came first and is taken along, or
        // waits and then finds its main class gone.
        db::Conditions eigene = material(c.dialect());
        eigene.in(QStringLiteral("LfdNr"), l.klassen);
        c.select(QStringLiteral("SELECT LfdNr FROM VAKO058") + eigene.where() + QStringLiteral(" ORDER BY LfdNr") + c.dialect().forUpdate(),
                 eigene.binds());
        QList<int> weg;
        for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr FROM VAKO058") + w.where() + QStringLiteral(" ORDER BY LfdNr") +
                                             c.dialect().forUpdate(),
                                         w.binds()))
            weg << r.toInt(QStringLiteral("LfdNr"));
        // record-card entries and documents stay, without the link a later class with the number would take over;
        // settled before the rows go
        static const core::Folgen folgen = {{QStringLiteral("VAKO011"), core::Folge::Loesen}, {QStringLiteral("VAKO091"), core::Folge::Loesen}};
        for (const int k : weg) core::regleVerweise(dm_, kCodes, k, folgen);
        if (c.execute(QStringLiteral("DELETE FROM VAKO058") + w.where(), w.binds()) == 0) return core::WriteResult::failed(kLoeschKlasseFehler);
        core::halt("material.geloescht");
        t.commit();
        return core::WriteResult::saved(l.klassen.value(0));
    });
}

} // namespace findings
