#pragma once
#include <QString>

#include "db/Connection.h"

namespace core {

struct TDataModule01;

extern const QString kDbUnreachable;

// Finds the configuration, chooses direct or hosted mode and connects. Shows its own messages;
// sets GlAbbruch when the program must not go on.
void DataModuleCreate(TDataModule01& dm);

// The [Database] entries of the configuration: DBName, DBServer and DBDriver ("SQLITE" when none is given).
void datenbankEintraege(TDataModule01& dm);

// The data lies on a central database server that several workstations share, not in the embedded
// database of one workstation.
bool zentralerServer(const TDataModule01& dm);

// Connection parameters for database `name` as the configuration describes them.
db::ConnectionParams connectionParams(const TDataModule01& dm, const QString& name);
bool VAKO_DBConnect(TDataModule01& dm, const QString& name, QString* error = nullptr);

// Hosted mode: zustand 1 dials and connects, any other value hangs up. Always 0.
int VPN_Verbindung(TDataModule01& dm, const QString& u_ip, int zustand);
// Hosted mode ends: removes the mapped data drive GlVPNLW1 (and GLVPNLW2 with mitLW2) through
// [VPN] VPNUnmountCmd, hangs up and clears GlVPN. Does nothing outside hosted mode.
void VPN_Trennen(TDataModule01& dm, bool mitLW2);
QString ShellExecuteErrMessage(int code);

// Hosted mode, after the log-in: makes the data share reachable under GlVPNLW1.
void Konfig_PFade(TDataModule01& dm);

// Process-wide German date, time and number formats.
void Set_Datums_Format();

// Parses "host[:port][/database]".
void parseServer(const QString& server, QString& host, int& port, QString& database);

} // namespace core
