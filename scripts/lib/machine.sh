# The local machine of the run command: registry seeding and the event service.
# Needs ROOT, BUILD and MACHINE_ROOT.

REG="$BUILD/bin/reg"
SETTINGS_KEY='HKLM\Software\Korvane Corporation\Quarl Event Service\Settings\KupStorageProtect'
SHARED_DLLS_KEY='HKLM\Software\Korvane Corporation\Shared Info\Shared Dlls'
SERVICE="$BUILD/bin/quarl-event-service"
SERVICE_PIDFILE="$MACHINE_ROOT/event-service.pid"
SERVICE_LOG="$MACHINE_ROOT/event-service.log"

# Seeds what a fresh machine lacks and leaves existing settings alone.
prepare_machine() {
  echo "== preparing the machine at $MACHINE_ROOT"
  if ! "$REG" query "$SETTINGS_KEY" >/dev/null 2>&1; then
    "$REG" add "$SETTINGS_KEY" /v Enable /t REG_DWORD /d 1 /f >/dev/null
    "$REG" add "$SETTINGS_KEY" /v Balloon /t REG_DWORD /d 1 /f >/dev/null
    "$REG" add "$SETTINGS_KEY" /v Sense /t REG_DWORD /d 0 /f >/dev/null
  fi
  "$SERVICE" /RegServer
  "$REG" add "$SHARED_DLLS_KEY" /v KrvUtils.dll /t REG_SZ /d "$BUILD/lib/libKrvUtils.so" /f >/dev/null
  "$REG" query "$SETTINGS_KEY"
}

service_running() {
  [ -f "$SERVICE_PIDFILE" ] && kill -0 "$(cat "$SERVICE_PIDFILE")" 2>/dev/null
}

start_service() {
  if service_running; then
    echo "== event service already running (pid $(cat "$SERVICE_PIDFILE"))"
    return 0
  fi
  echo "== starting the event service (log: $SERVICE_LOG)"
  nohup "$SERVICE" >>"$SERVICE_LOG" 2>&1 &
  echo $! >"$SERVICE_PIDFILE"
}
