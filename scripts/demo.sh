#!/usr/bin/env bash
# Starts the real window against the emulated FTDI chip, which takes the stream at the line
# rate (921,600 baud, 10 bits a byte), so that a transfer and Stop can be watched without a
# device. Everything the chip receives is appended to one file, named below.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux
received=${ZAGRUZCHIK_DEMO_OUTPUT:-$PWD/build/demo-received.bin}
chip_log=${received%.bin}.log

bash scripts/setup.sh run
bash scripts/build.sh linux zagruzchik emulated_ftdi

mkdir -p "$(dirname "$received")"
: >"$received"
: >"$chip_log"
cat >&2 <<TEXT
Demo: the window talks to an emulated FT232R ("USB <-> Serial") instead of a device.
  Received stream: $received (every transfer is appended)
  Chip's log:      $chip_log (reset, baud-rate divisor, open and close)
Choose a file with Файл, press Передать and watch the bar; Стоп ends the upload after the
current 32 KiB block. At the line rate 1 MiB takes about 11 seconds.
TEXT

export LD_LIBRARY_PATH="$PWD/$build/tests/support/emulated_ftdi/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export EMULATED_FTDI_OUTPUT=$received EMULATED_FTDI_LOG=$chip_log EMULATED_FTDI_PACED=1
exec bash scripts/start-window.sh "$build/src/qt/zagruzchik"
