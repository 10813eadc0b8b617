#pragma once
#include "orders/VAKO_AtrInhaltListe.h"

#include <QString>
#include <memory>

class QWidget;

namespace orders {

// "VAKO     Auftragsinhalt": holds the content list of one order and prints it to the preview, from
// where it goes to a printer or a PDF file.
class TFrmVAKO_AtrInhaltListe {
public:
    // `auftrag`: the order (VAKO061 row); `zeilen`: its content as AtrInhaltZeilen gives it.
    TFrmVAKO_AtrInhaltListe(core::TDataModule01& dm, const db::Row& auftrag, const db::Rows& zeilen, QWidget* AOwner = nullptr);
    ~TFrmVAKO_AtrInhaltListe();

    const report::Report& AuftragsInhaltListe() const { return *report_; }
    // The preview, maximised; returns when it is closed.
    void print();

    // Class "TFrmVAKO_AtrInhaltListe", arguments u_atrnrs (the order number) and, optionally, u_zeilen
    // (db::Rows); without rows the order's content is read. An unknown order only warns.
    static void registerWindow();

private:
    QWidget* owner_;
    std::unique_ptr<report::Report> report_;
};

} // namespace orders
