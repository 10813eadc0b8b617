#pragma once
#include <QDialog>
#include <functional>

#include "accounting/Mahnung.h"
#include "core/Grid.h"
#include "report/Layout.h"
#include "report/Output_print.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabBar;
class QPushButton;
class QTableView;

namespace core { struct TDataModule01; }

namespace accounting {

extern const QString kMahnWindow;   // "TFrmVAKO_Mahn"

// "Mahnungen erstellen": the open invoices due for dunning; for the customer of a chosen invoice one
// letter listing all the customer's open invoices, booked (levels raised, PDF filed) only once it is
// printed, never when it was only looked at.
class TFrmVAKO_Mahn : public QDialog {
    Q_OBJECT
public:
    TFrmVAKO_Mahn(core::TDataModule01& dm, QWidget* AOwner, int u_lfdnr001 = 0);
    static void registerWindow();

    // The output of a letter with the printer chosen; true: printed (to be booked). Unset: the preview,
    // whose print button starts on that printer. Tests replace it.
    std::function<bool(const report::Document&, const report::PrinterSettings&)> ausgeben;
    // The print dialog of the printer button; true when a printer was chosen. Tests replace it.
    std::function<bool(QPrinter&)> druckerDialog;
    // The printer the letters go to: the default one until the printer button chooses another.
    report::PrinterSettings drucker;

    // The open invoices of the typed period into the list: their number, -1 when the period was refused.
    int auswahl();
    void start();
    void druckWiederholung();
    // The letter for the customer of that row of the list; the double-click takes its level from the
    // customer's first open invoice, "&Start" from the highest of them.
    void mahnen(int row, bool nurErsteStufe = false);
    // Shows the parameters of level n in the level fields.
    void stufeLaden(int n);
    // The selected invoice's PDF from the invoice archive.
    void beleg();
    // The printer button: the print dialog chooses printer and copies for the following letters.
    void druckerWaehlen();

    QLineEdit* EdtVon = nullptr;
    QLineEdit* EdtBis = nullptr;
    QTableView* Grid = nullptr;
    QLabel* LblAnzahl = nullptr;
    QPushButton* BtnStart = nullptr;
    QPushButton* BtnDruckWdh = nullptr;
    QPushButton* BtnDrucker = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnEnde = nullptr;
    QPushButton* BtnBeleg = nullptr;
    QLabel* LblHinweis = nullptr;
    // the level tabs and the parameters of the level shown
    QTabBar* TabStufen = nullptr;
    QLineEdit *EdtMaBez = nullptr, *EdtMaAbst = nullptr, *EdtMaFrist = nullptr, *EdtMaGebuehr = nullptr, *EdtMaZins = nullptr;
    QPlainTextEdit *EdtMaText = nullptr, *EdtMaFuss = nullptr;

private:
    void buildUi();
    bool datumLesen(QLineEdit* e, QDate& out);

    core::TDataModule01& dm_;
    core::GridModel* liste_ = nullptr;
    bool ausgewaehlt_ = false, wiederholung_ = false, stopp_ = false;
    int letzteOffene_ = 0;
};

} // namespace accounting
