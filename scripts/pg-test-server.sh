#!/usr/bin/env bash
# A PostgreSQL 15 server of the tests' own, on loopback, with its cluster in DIR.
# Usage: pg-test-server.sh start DIR | stop DIR | resume DIR
# resume starts a stopped server again with its cluster and port, as a restart after an outage.
# start writes DIR/connection.txt, the ODBC connection text of its empty database
# "inspline_test"; without PostgreSQL's programs it writes DIR/skip.txt with the reason instead,
# and the tests that need the server skip with it.
set -euo pipefail

usage="usage: pg-test-server.sh start|stop|resume DIR"
action=${1:?$usage}
dir=${2:?$usage}
data=$dir/data

pg_bin() {
    local bin
    for bin in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
        if [[ -x $bin/pg_ctl && -x $bin/initdb ]]; then
            echo "$bin"
            return 0
        fi
    done
    return 1
}

# The server refuses to run as root; it then runs as the user "postgres".
as_server_user() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

run_server() {
    local bin=$1 port=$2
    as_server_user "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $data" start >/dev/null || {
        cat "$data/server.log" >&2
        return 1
    }
}

resume() {
    local bin
    bin=$(pg_bin) || return 1
    run_server "$bin" "$(<"$dir/port")"
}

start() {
    local bin port
    rm -rf "$dir"
    mkdir -p "$dir"
    if ! bin=$(pg_bin); then
        echo "PostgreSQL's programs (initdb, pg_ctl) are not installed; scripts/setup.sh installs them" \
            >"$dir/skip.txt"
        cat "$dir/skip.txt" >&2
        return 0
    fi
    if [[ $(id -u) -eq 0 ]]; then
        chown postgres "$dir"
    fi
    as_server_user "$bin/initdb" -D "$data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        return 1
    }
    port=$(free_port)
    echo "$port" >"$dir/port"
    run_server "$bin" "$port" || return 1
    as_server_user "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres inspline_test
    echo "Driver={PostgreSQL ANSI};Server=127.0.0.1;Port=$port;Database=inspline_test;UID=postgres" \
        >"$dir/connection.txt"
}

stop() {
    local bin
    bin=$(pg_bin) || return 0
    [[ -f $data/postmaster.pid ]] || return 0
    as_server_user "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null
}

case $action in
start) start ;;
stop) stop ;;
resume) resume ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
