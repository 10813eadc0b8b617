#pragma once
#include <QFrame>
#include <QLabel>

class QWidget;

namespace core {

struct TDataModule01;
struct TileState;

// "VEREIN_001" and "VAKO_001" (exactly) are the business databases.
bool isBusinessDatabase(const QString& dbName);

// A label that reports clicks and double clicks (the panels of the main windows).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// One of the eight function tiles.
class FunctionTile : public QFrame {
    Q_OBJECT
public:
    FunctionTile(const QString& objectName, const QString& color, QWidget* parent = nullptr);
    void setState(const TileState& s);
    QLabel* caption() const { return caption_; }
    // A warning marker in a corner of the tile; clicking it runs its own command.
    ClickLabel* addMarker(const QString& objectName, const QString& hint);
    ClickLabel* addInfoLabel(const QString& objectName);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString color_;
    QLabel* caption_;
    QWidget* markers_;
};

// Tool commands both main windows offer.
namespace menutools {
void arbeitsplatzInfo(QWidget* parent, TDataModule01& dm);
void hilfeDokumente(QWidget* parent, const QString& folder);   // folder: a Windows or native path
void fernwartung(const TDataModule01& dm);
void anmMonitor(QWidget* parent, TDataModule01& dm);
void supportMail(QWidget* parent, TDataModule01& dm);
void kennwortAendern(QWidget* parent, TDataModule01& dm);
void karteAnzeigen(QWidget* parent, TDataModule01& dm);   // map of the active customer or the own company
// Steps of every change of user: log-in row closed, log-in dialog. False when nobody valid logged in; the
// warning has been shown and the caller ends the program.
bool reLogin(QWidget* parent, TDataModule01& dm);
} // namespace menutools

} // namespace core
