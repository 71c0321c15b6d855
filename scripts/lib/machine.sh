# The local machine of the run command: registry seeding and the event service.
# Needs ROOT, BUILD and MACHINE_ROOT.

REG="$BUILD/bin/reg"
SETTINGS_KEY='HKLM\Software\Korvane Corporation\Quarl Event Service\Settings\KupStorageProtect'
SHARED_DLLS_KEY='HKLM\Software\Korvane Corporation\Shared Info\Shared Dlls'
FEATURES_KEY='HKLM\Software\Korvane Corporation\Quarl Event Service\Features'
SERVICE="$BUILD/bin/quarl-event-service"
SERVICE_PIDFILE="$MACHINE_ROOT/event-service.pid"
SERVICE_LOG="$MACHINE_ROOT/event-service.log"

# Seeds what a fresh machine lacks and leaves existing settings alone.
prepare_machine() {
  echo "== preparing the machine at $MACHINE_ROOT"
  prepare_objects_directory
  if ! "$REG" query "$SETTINGS_KEY" >/dev/null 2>&1; then
    "$REG" add "$SETTINGS_KEY" /v Enable /t REG_DWORD /d 1 /f >/dev/null
    "$REG" add "$SETTINGS_KEY" /v Balloon /t REG_DWORD /d 1 /f >/dev/null
    "$REG" add "$SETTINGS_KEY" /v Sense /t REG_DWORD /d 0 /f >/dev/null
  fi
  # The service reports the feature available only while this value is set.
  if ! "$REG" query "$FEATURES_KEY" /v KupStorageProtect >/dev/null 2>&1; then
    "$REG" add "$FEATURES_KEY" /v KupStorageProtect /t REG_DWORD /d 1 /f >/dev/null
  fi
  "$SERVICE" /RegServer
  "$REG" add "$SHARED_DLLS_KEY" /v KrvUtils.dll /t REG_SZ /d "$BUILD/lib/libKrvUtils.so" /f >/dev/null
  "$REG" query "$SETTINGS_KEY"
}

# Named objects of every account live in <root>/objects. On a system install
# the root belongs to root, so the directory is made here, sticky and
# world-writable like /tmp, before any unprivileged process needs it.
prepare_objects_directory() {
  local objects="$MACHINE_ROOT/objects"
  mkdir -p "$objects"
  if [ "$(stat -c %u "$MACHINE_ROOT")" -eq 0 ]; then
    chmod 1777 "$objects"
  fi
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
  # The applet asks the service at once: wait until it listens.
  local socket="$MACHINE_ROOT/com/{301AB3CF-48BA-4234-9D63-3378BE356C6C}.sock" i
  for i in $(seq 100); do
    [ -S "$socket" ] && return 0
    service_running || break
    sleep 0.05
  done
  echo "The event service did not start (see $SERVICE_LOG)" >&2
  return 1
}
