#include "findings/Befund_Aufrufe_form.h"

#include "core/DataModule.h"
#include "findings/SPP_Befunde.h"
#include "playgrounds/A_Picture_Import.h"

namespace findings {

QString importiereBild(QWidget* parent, core::TDataModule01& dm, bool kamera, const BildZiel& z) {
    playgrounds::BildImportAufruf a;
    a.u_impart = kamera ? QLatin1Char('K') : QLatin1Char('D');
    a.u_vart = QLatin1Char('K');
    a.u_quellpfad = dm.paths.sTableDirPicImp;
    a.u_zielpfad = z.ordner;
    a.u_ZielPFad2 = z.ordnerLokal;
    a.u_TTitel = z.titel;
    a.u_zielname = z.name;
    a.u_quelltab = z.tabelle;
    a.u_quellNr = QString::number(z.satz);
    a.u_lfdnr010 = z.objekt;
    a.u_delete = true;
    return core::WindowRegistry::open(parent, dm, playgrounds::bildImportCall(a)).field(QStringLiteral("name_bild_neu")).toString();
}

core::WindowResult oeffneAufgaben(QWidget* parent, core::TDataModule01& dm, const AufgabenZiel& z) {
    dm.paths.VuString2 = z.befundText;
    dm.paths.VuString3 = QString::number(z.objekt);
    if (z.objektName) dm.paths.VuString4 = *z.objektName;
    if (z.objektKlasse) dm.paths.VuString8 = *z.objektKlasse;
    if (z.objektId) dm.GlObjektId = *z.objektId;
    dm.GlNameEbene0 = z.ebene0;
    dm.GlNameEbene1 = z.ebene1;
    const core::WindowCall call{QStringLiteral("TFrm_Aufgaben"),
                                QStringLiteral("Aufgaben-Verwaltung"),
                                {QStringLiteral("VArt"), QStringLiteral("u_datum"), QStringLiteral("u_spp"), QStringLiteral("u_fehlerklasse"),
                                 QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr020"), QStringLiteral("u_lfdnr040")},
                                {QStringLiteral("B"), z.datum, z.spp, z.fehlerklasse, z.objekt, z.befund, z.aufgabe}};
    return core::WindowRegistry::open(parent, dm, call);
}

std::optional<BefundVorlage> waehleVorlage(QWidget* parent, core::TDataModule01& dm, const QString& fenster,
                                           const QString& objektKlasse) {
    dm.paths.VuString5.clear();
    dm.paths.VuString6.clear();
    dm.paths.VuString7.clear();
    dm.paths.sPreSelect0 = objektKlasse;
    const core::WindowResult r =
        core::WindowRegistry::open(parent, dm, core::WindowCall{fenster, kBefundRecht, {QStringLiteral("u_befund")}, {true}});
    const QString kurz = r.field(QStringLiteral("ueb_BefundKText")).toString();
    if (kurz.isEmpty()) return std::nullopt;
    return BefundVorlage{kurz, r.field(QStringLiteral("ueb_BefundLText")).toString()};
}

} // namespace findings
