/*
 * Opens the order content list as a print preview. The registered opener takes an order number
 * and, optionally, content rows already read; it loads the order, builds the window object and
 * shows the preview. It returns 1 after the preview and 0 when the order is missing or the
 * database fails.
 */
#include "orders/VAKO_AtrInhaltListe_form.h"

#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "report/Report.h"

namespace orders {

// The report is built completely here, so its count and address queries run, and their error boxes
// appear, before print() is called.
TFrmVAKO_AtrInhaltListe::TFrmVAKO_AtrInhaltListe(core::TDataModule01& dm, const db::Row& auftrag, const db::Rows& zeilen, QWidget* AOwner)
    : owner_(AOwner), report_(std::make_unique<report::Report>(AtrInhaltListe(dm, auftrag, zeilen))) {}

// Defined here because deleting through the unique_ptr needs the full report::Report type, which
// Report.h brings in.
TFrmVAKO_AtrInhaltListe::~TFrmVAKO_AtrInhaltListe() = default;

void TFrmVAKO_AtrInhaltListe::print() { report::showPreview(*report_, owner_); }

void TFrmVAKO_AtrInhaltListe::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrmVAKO_AtrInhaltListe"),
                              core::WindowRegistry::ModalOpener([](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
                                  // value(0) gives an empty number for an empty argument list,
                                  // where at(0) would be out of range.
                                  const QString atrNrS = a.value(0).toString();
                                  try {
                                      const auto auftrag = AtrInhaltAuftrag(dm, atrNrS);
                                      if (!auftrag) {
                                          platform::MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nDer Auftrag ") + atrNrS +
                                                                            QStringLiteral(" kann nicht gelesen werden!"));
                                          return 0;
                                      }
                                      // Rows handed over as second argument are printed as they
                                      // are; without them, or with another type there, the content
                                      // is read afresh.
                                      const db::Rows zeilen =
                                          a.size() > 1 && a.at(1).canConvert<db::Rows>() ? a.at(1).value<db::Rows>() : AtrInhaltZeilen(dm, atrNrS);
                                      // The object is a temporary, so its report lives only until
                                      // print() returns.
                                      TFrmVAKO_AtrInhaltListe(dm, *auftrag, zeilen, parent).print();
                                      return 1;
                                  } catch (const db::DbError& e) {
                                      platform::MessageService::error(core::datenbankFehler(e));
                                      return 0;
                                  }
                              }));
}

} // namespace orders
