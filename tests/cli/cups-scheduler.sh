#!/bin/sh
# A private CUPS scheduler for the end-to-end tests: it listens on loopback only,
# keeps everything it writes under one directory, and has one backend, "capture",
# that copies every job it is handed into that directory.
#
#   cups-scheduler.sh start DIR PORT   configure and start cupsd; returns when it answers
#   cups-scheduler.sh queue DIR PORT NAME   add an enabled raw queue NAME capturing into DIR/captured
#   cups-scheduler.sh stop DIR         stop the scheduler started in DIR
#
# Run as root, the scheduler drops to the user lp for filters and backends (it
# refuses to run backends as root), so the directories those write are given to
# lp. Run as anyone else, it runs everything as that user.
set -eu

action=$1
dir=$2

start() {
    port=$1
    mkdir -p "$dir/etc" "$dir/bin" "$dir/cache" "$dir/state" "$dir/spool/tmp" "$dir/log" "$dir/captured"
    chmod 0755 "$dir" "$dir/etc" "$dir/bin" "$dir/cache" "$dir/state" "$dir/log"
    if [ "$(id -u)" -eq 0 ]; then
        run_user=lp
        run_group=lp
        chown lp:lp "$dir/captured" "$dir/spool/tmp"
        chgrp lp "$dir/spool"
    else
        run_user=$(id -un)
        run_group=$(id -gn)
    fi
    chmod 0770 "$dir/captured"
    chmod 01770 "$dir/spool/tmp"
    chmod 0710 "$dir/spool"

    # The system's helper programs, and our own backend directory beside them.
    for sub in cgi-bin daemon driver filter monitor notifier; do
        [ -e "/usr/lib/cups/$sub" ] && ln -sfn "/usr/lib/cups/$sub" "$dir/bin/$sub"
    done
    mkdir -p "$dir/bin/backend"
    chmod 0755 "$dir/bin/backend"
    cat >"$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:/DIRECTORY copies each job to DIRECTORY/job-ID.data, its title to job-ID.title,
# and its copies and options (as the scheduler hands them over) to job-ID.options.
if [ $# -eq 0 ]; then
    echo 'file capture "Unknown" "Capture jobs to a directory"'
    exit 0
fi
target=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then
    cat "$6" >"$target/job-$1.part"
else
    cat >"$target/job-$1.part"
fi
printf '%s' "$3" >"$target/job-$1.title"
printf 'copies=%s %s' "$4" "$5" >"$target/job-$1.options"
mv "$target/job-$1.part" "$target/job-$1.data"
exit 0
BACKEND
    chmod 0755 "$dir/bin/backend/capture"

    cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/bin
DataDir /usr/share/cups
CacheDir $dir/cache
StateDir $dir/state
RequestRoot $dir/spool
TempDir $dir/spool/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $run_user
Group $run_group
SystemGroup $(id -gn)
Sandboxing Relaxed
CONF
    cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel debug
Listen 127.0.0.1:$port
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow from 127.0.0.1
  </Limit>
</Policy>
CONF
    cupsd -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" -f >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    i=0
    # lpstat -r exits 0 whether or not the scheduler answers; only its words tell.
    while [ "$(LC_ALL=C lpstat -h "127.0.0.1:$port" -r 2>/dev/null)" != "scheduler is running" ]; do
        i=$((i + 1))
        if [ $i -gt 600 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
            echo "cups-scheduler: cupsd did not start" >&2
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
}

queue() {
    port=$1
    name=$2
    lpadmin -h "127.0.0.1:$port" -p "$name" -v "capture:$dir/captured" -m raw -E >/dev/null 2>&1 ||
        lpadmin -h "127.0.0.1:$port" -p "$name" -v "capture:$dir/captured" -m raw -E
    cupsenable -h "127.0.0.1:$port" "$name"
    cupsaccept -h "127.0.0.1:$port" "$name"
}

stop() {
    if [ -f "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
            i=$((i + 1))
            sleep 0.1
        done
        rm -f "$dir/cupsd.pid"
    fi
}

case $action in
start) start "$3" ;;
queue) queue "$3" "$4" ;;
stop) stop ;;
*) echo "usage: $0 start|queue|stop DIR ..." >&2; exit 2 ;;
esac
