/*
 * Gathers the program's form classes from their separate areas and makes them known to the window
 * registry in a single call. For nearly all of them the class's own static function does the work;
 * two dialogs are instead entered here with a lambda that receives parent, data module and
 * argument list, runs the dialog modally and hands back its outcome. Those two lambdas capture
 * nothing, so registering them builds no dialog and needs no data module: both come into play only
 * when an entry is called.
 */
#include "app/Windows.h"

#include "accounting/ArtikelVw_form.h"
#include "accounting/BuchLi_Anf_form.h"
#include "accounting/BuchPar_form.h"
#include "accounting/KontenVw_form.h"
#include "accounting/Buchen_form.h"
#include "accounting/Rech01_form.h"
#include "accounting/ZahEinVw_form.h"
#include "accounting/Mahn_form.h"

#include "contacts/Kund_Ident_form.h"
#include "contacts/Rich_form.h"
#include "contacts/VAKO_Kartei_form.h"
#include "contacts/Vako_Kunden_form.h"
#include "contacts/Vako_Kunden_Rechnung_form.h"
#include "contacts/Vako_Install_form.h"
#include "contacts/Vako_Kommunikation_form.h"
#include "contacts/Vako_Personal_form.h"
#include "core/A_CreateMandant_form.h"
#include "documents/A_DokuVW_form.h"
#include "core/AbkVw_form.h"
#include "core/DataModule.h"
#include "core/FStamm_form.h"
#include "core/HinweisVw_form.h"
#include "core/Placeholder_form.h"
#include "core/KundIdentErg.h"
#include "core/TFrmTest_VAKO001_form.h"
#include "core/VAKO_ImpCSV_form.h"
#include "core/WindowRegistry.h"
#include "findings/SPP_Befunde_form.h"
#include "findings/Befund_Auswahl_form.h"
#include "findings/OKlasse_Auswahl_form.h"
#include "findings/Objekt_Befund_Stamm_form.h"
#include "findings/SPP_Objekte_Stamm_form.h"
#include "findings/Sea_PrfObj_form.h"
#include "findings/SPP_Befund_Erl_form.h"
#include "findings/Check_Status_form.h"
#include "findings/SPP_FehlerMeldung_form.h"
#include "findings/Material_Stamm_form.h"
#include "findings/AtrArt2Objekt_form.h"
#include "findings/Befunde_form.h"
#include "findings/Akt_Pruefung_form.h"
#include "orders/vako_AtrVw_form.h"
#include "orders/vako_AtrIdent_form.h"
#include "orders/VAKO_AtrInhaltListe_form.h"
#include "orders/SPP_AtrInhalt_form.h"
#include "orders/PrfAtrKalender_form.h"
#include "playgrounds/SPP_Objekte_2_form.h"
#include "playgrounds/SPP_Ident_form.h"
#include "playgrounds/SPP_ObjektKosten_form.h"
#include "playgrounds/SPP_ObjektZaehler_form.h"
#include "playgrounds/SPP_ObjektUmzug_form.h"
#include "playgrounds/SPP_PlatzUmzug_form.h"
#include "playgrounds/VAKO_SortObjekt_form.h"
#include "playgrounds/A_Picture_Import_form.h"
#include "playgrounds/A_BildAnzeige_form.h"
#include "playgrounds/Objekt_Sitemap_form.h"
#include "reports/BerichtUebersicht_form.h"
#include "reports/SPP_Bericht_Anf_form.h"
#include "reports/SPP_Bericht_form.h"
#include "mail/A_MailClient_form.h"
#include "exports/SPP_Export_form.h"
#include "exports/SPP_XMLOut_form.h"
#include "reports/PrfUebersicht_form.h"
#include "reports/SPP_Statistik_form.h"
#include "tasks/SPP_Monitoring_TMS_form.h"
#include "tasks/SPP_AufgabenLi_Anf_form.h"
#include "tasks/SPP_AufgabenVw_form.h"
#include "tasks/SPP_Aufgaben_Liste_form.h"
#include "tasks/Aufgaben_form.h"
#include "playgrounds/Flurstueck_VW_form.h"
#include "playgrounds/karte/Karte_form.h"

// A new form class needs its header above and a line here. Naming each class explicitly also ties
// its object file into the program; registration through static objects alone could be dropped
// silently when linking from a static library. Header and class names don't always match: no
// header is called after TFrm_VPNVw or TFrmGoogleMaps, for example, so search by class name.
void registerAllWindows() {
    core::TFrmPlaceholder::registerFallback();
    accounting::TFrm_KontenVw::registerWindow();
    accounting::TFrm_VAKO_Buchen::registerWindow();
    accounting::TFrmBuchPar::registerWindow();
    accounting::TFrmVAKO_Rech01::registerWindow();
    accounting::TFrmVAKO_ZahEinVw::registerWindow();
    accounting::TFrmVAKO_Mahn::registerWindow();
    accounting::TFrm_ArtikelVw::registerWindow();
    accounting::TFrmVAKO_BuchLi_Anf::registerWindow();
    core::TFrm_AbkVw::registerWindow();
    core::TFrm_A_CreateMandant::registerWindow();
    core::TFrmVAKO_ImpCSV::registerWindow();
    core::TFrm_FStamm::registerWindow();
    core::TFrm_HinweisVw::registerWindow();
    contacts::TFrm_Kunden::registerWindow();
    contacts::TFrmRich::registerWindow();
    contacts::TFrmVAKO_Kartei::registerWindow();
    contacts::TFrm_KundUmsatz::registerWindow();
    contacts::TFrm_VPNVw::registerWindow();
    contacts::TFrm_Komm_Uebers::registerWindow();
    contacts::TFrm_Personal::registerWindow();
    findings::TFrm_SPP_Befunde::registerWindow();
    findings::TFrmBefund_Auswahl::registerWindow();
    findings::TFrmOKlasse_Auswahl::registerWindow();
    findings::TFrmSea_PrfObj::registerWindow();
    findings::TFrm_Objekt_Befund_Stamm::registerWindow();
    findings::TFrm_SPP_Objekte_Stamm::registerWindow();
    findings::TFrm_SPP_Befund_Erl::registerWindow();
    findings::TFrm_Check_Status::registerWindow();
    findings::TFrm_SPP_FehlerMeldung::registerWindow();
    findings::TFrm_Material_Stamm::registerWindow();
    findings::TFrm_AtrArt2Objekt::registerWindow();
    findings::TFrm_Befunde::registerWindow();
    findings::TFrm_Akt_Pruefung::registerWindow();
    orders::TFrm_AtrVw::registerWindow();
    orders::TFrm_AtrIdent::registerWindow();
    orders::TFrmVAKO_AtrInhaltListe::registerWindow();
    orders::TFrm_SPP_AtrInhalt::registerWindow();
    orders::TFrm_PrfAtrKalender::registerWindow();
    playgrounds::TFrm_SPP_Objekte_2::registerWindow();
    playgrounds::TFrm_SPPIdent::registerWindow();
    playgrounds::TFrm_SPP_ObjektKosten::registerWindow();
    playgrounds::TFrm_SPP_ObjektZaehler::registerWindow();
    playgrounds::TFrm_SPP_ObjektUmzug::registerWindow();
    playgrounds::TFrm_SPP_PlatzUmzug::registerWindow();
    playgrounds::TFrm_VAKO_SortObjekt::registerWindow();
    playgrounds::TFrm_A_Picture_Import::registerWindow();
    playgrounds::TFrmA_BildAnzeige::registerWindow();
    playgrounds::TFrm_Objekt_Sitemap::registerWindow();
    tasks::TFrm_SPP_Monitoring_TMS::registerWindow();
    tasks::TFrm_SPP_AufgabenLi_Anf::registerWindow();
    tasks::TFrm_SPP_AufgabenVw::registerWindow();
    tasks::TFrmSPP_Aufgaben_Liste_Druck::registerWindow();
    tasks::TFrm_Aufgaben::registerWindow();
    reports::TFrmSPP_Bericht_Druck::registerWindow();
    reports::TFrm_SPP_BerichtAnford::registerWindow();
    documents::TFrmA_DokuVW::registerWindow();
    mail::TFrm_aMailClient::registerWindow();
    exports::TFrm_SPP_Export::registerWindow();
    exports::TFrm_SPP_XMLOut::registerWindow();
    reports::TFrm_BerichtUebersicht::registerWindow();
    reports::TFrm_a_SPP_Statistik::registerWindow();
    reports::TFrm_PrfUebersicht::registerWindow();
    playgrounds::TFrm_Flurstueck_VW::registerWindow();
    playgrounds::TFrmOSMMaps::registerWindow();
    playgrounds::TFrmGoogleMaps::registerWindow();
    // Entered under a literal name, so a caller has to use exactly this spelling. The argument
    // list is left unnamed because this dialog uses none of it; whatever a caller passes there has
    // no effect.
    core::WindowRegistry::add(QStringLiteral("TFrmTest_VAKO001"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        // Lives on the stack, so each opening starts with a fresh dialog and nothing carries over
        // to the next. The constructor takes the data module before the parent, the reverse of the
        // lambda's order.
        core::TFrmTest_VAKO001 dlg(dm, parent);
        // Only the exec code goes back; unlike the entry below, no result fields come with it.
        return dlg.exec();
    });
    // The key is a shared constant rather than a literal, so callers that use it cannot drift from
    // the spelling here. Arguments go by position: 0 and 1 a single character each, 2 a flag, 3 a
    // text.
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        // Turns argument i into one character: the first of its text, so "AB" gives 'A'. A
        // position past the end of the list yields an invalid QVariant, hence an empty text, and
        // is handled like an empty argument.
        const auto ch = [&](int i) {
            const QString t = args.value(i).toString();
            // The empty check has to come first, as at(0) is out of range on an empty string. The
            // null QChar stands for "not given" and also keeps both branches at the same return
            // type.
            return t.isEmpty() ? QChar() : t.at(0);
        };
        // Trailing arguments may be omitted: value() then gives false for the flag and an empty
        // text for position 3. With the list {"K"} the dialog gets 'K', a null character, false
        // and "". Reordering these positions means changing every caller.
        contacts::TFrm_KundIdent dlg(dm, ch(0), ch(1), args.value(2).toBool(), args.value(3).toString(), parent);
        // Blocks until the dialog is closed. The code is kept in a variable because the result is
        // read only afterwards, while dlg still exists.
        const int code = dlg.exec();
        // The fields are filled in whatever the code is, even after a cancelled dialog, so a
        // caller has to look at the code before using them.
        return core::WindowResult{code, core::kundIdentFields(dlg.ergebnis())};
    });
}
