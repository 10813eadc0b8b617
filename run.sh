#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the embedded SQLite database.
# A first run writes a working vako.ini below drive C (QUORVIK_DRIVE_C, else the home folder)
# and creates the data folders; the database file is made at the first connection.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# the program and the password tool only: ./test.sh builds the tests
scripts/build.sh quorvik quorvik-kennwort
BUILD_DIR="${QUORVIK_BUILD_DIR:-build}"

DRIVE_C="${QUORVIK_DRIVE_C:-$HOME}"
ROOT="$DRIVE_C/jymgmbh"
INI="$ROOT/prog/vako.ini"
if [ ! -f "$INI" ] && ! ls "$ROOT"/[Pp][Rr][Oo][Gg]/[Vv][Aa][Kk][Oo].[Ii][Nn][Ii] >/dev/null 2>&1; then
  mkdir -p "$ROOT/prog" "$ROOT/update" "$ROOT/lokal" "$ROOT/PDF_Drucke" "$ROOT/Export" "$ROOT/Import"
  for d in Dokumente Berichte Pict_DB Rechnungen Protokolle BACKUPS; do mkdir -p "$ROOT/Daten/$d"; done
  mkdir -p "$ROOT/Daten/Dokumente/hilfe"
  printf '[Dokumente]\r\nVerzeichnis=Quorvik\r\n' > "$ROOT/Daten/Dokumente/QVX_DokKtrl.ini"
  printf '%s\r\n' \
    '[Database]' 'DBDriver=SQLITE' 'DBName=VAKO_100' 'DBServer=' 'DBConClear=1' 'DBUser=' 'DBPassword=' '' \
    '[Anwendung]' 'Mandant=1' 'AnwNr=2' 'FehPro=0' 'Lern=0' '' \
    '[Arbeitsplatz]' 'APZNr=1' 'EXTERN=0' '' \
    '[VPN]' 'VPNName=' '' \
    '[Directories]' 'Table=C:\jymgmbh\Daten' 'Table_Dok=C:\jymgmbh\Daten\Dokumente' 'Table_Projekt=C:\jymgmbh\Daten' \
    'Table_Loc=C:\jymgmbh\lokal' 'Table_Pic=C:\jymgmbh\Daten\Pict_DB' 'Table_PicLok=C:\jymgmbh\lokal' \
    'Table_PicImp=C:\jymgmbh\Import' 'Prog_Dir=C:\jymgmbh\prog' 'Upd_Dir=C:\jymgmbh\update' \
    'Backup_Dir=C:\jymgmbh\Daten\BACKUPS' 'Report_Dir=C:\jymgmbh\Daten\Berichte' 'Export_Dir=C:\jymgmbh\Export' \
    'Import_Dir=C:\jymgmbh\Import' 'PDF_Dir=' '' \
    '[EXTPROG]' 'Sich_ProgName=' 'Sich_ProgPfad=' > "$INI"
  echo "Configuration written: $INI"
fi

exec "$BUILD_DIR/src/app/quorvik"
