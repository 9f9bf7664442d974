#!/usr/bin/env bash
# Starts a private POP3 server (dovecot) on 127.0.0.1 for the mail tests: a configuration and
# mailboxes in a fresh temporary folder, the server in the foreground as an unprivileged user.
# STATE (the first argument) receives "server" (host:port, plain with STLS offered),
# "server-tls" (host:port, TLS from the start), "ca.pem" (the authority that signed the
# server's certificate, made here for this run only), "pid" and "folder". Without dovecot it
# writes nothing and the tests that need the server skip themselves.
#
# MESSAGES (the optional second argument) is a folder with one folder of .eml files per
# mailbox; each becomes a user of that name whose password is "secreto-" and the name.
# VELASTRIN_POP3_TLS=no starts a server without TLS (and without "server-tls").
set -euo pipefail
state=$1
messages=$(cd "${2:-$(dirname "$0")/messages}" && pwd)
tls=${VELASTRIN_POP3_TLS:-yes}
rm -rf "$state"
mkdir -p "$state"

dovecot=$(command -v dovecot || true)
[ -z "$dovecot" ] && [ -x /usr/sbin/dovecot ] && dovecot=/usr/sbin/dovecot
if [ -z "$dovecot" ]; then
  echo "dovecot is not installed: the tests that need a POP3 server will be skipped" >&2
  exit 0
fi

folder=$(mktemp -d /tmp/velastrin-pop3.XXXXXX)
run=()
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  group=$(id -gn nobody)
  run=(setpriv --reuid=nobody --regid="$group" --clear-groups)
else
  user=$(id -un)
  group=$(id -gn)
fi
uid=$(id -u "$user")
gid=$(getent group "$group" | cut -d: -f3)

# user password mailbox-folder
if [ -n "${2:-}" ]; then
  accounts=()
  for box in "$messages"/*/; do
    box=$(basename "$box")
    accounts+=("$box secreto-$box $box")
  done
else
  accounts=(
    "ana secreto-ana ana"
    "luis secreto-luis luis"
    "cinco secreto-cinco cinco"
    "vacio secreto-vacio vacio"
    "ocho secreto-ocho ocho"
  )
fi
: >"$folder/passwd"
for a in "${accounts[@]}"; do
  read -r name password box <<<"$a"
  home=$folder/home/$name
  mkdir -p "$home/Maildir/cur" "$home/Maildir/new" "$home/Maildir/tmp"
  n=0
  if [ -d "$messages/$box" ]; then
    for m in "$messages/$box"/*.eml; do
      [ -e "$m" ] || continue
      n=$((n + 1))
      # CR LF line ends as mail travels; numbered names keep the order on the server.
      sed 's/$/\r/' "$m" >"$home/Maildir/cur/$((1700000000 + n)).M${n}P1.velastrin:2,S"
    done
  fi
  echo "$name:{PLAIN}$password:$uid:$gid::$home::" >>"$folder/passwd"
done

# A certificate for 127.0.0.1 signed by an authority of this run's own, which only the tests
# are told to trust.
if [ "$tls" = yes ]; then
  (
    cd "$folder"
    ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 2 -subj "/CN=Velastrin test authority" 2>/dev/null
    openssl req "${ec[@]}" -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
      -out server.pem 2>/dev/null
  )
fi

port_free() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

write_config() {
  ssl_config="ssl = no"
  tls_listener=
  if [ "$tls" = yes ]; then
    ssl_config="ssl = yes
ssl_cert = <$folder/server.pem
ssl_key = <$folder/server.key"
    tls_listener="  inet_listener pop3s {
    address = 127.0.0.1
    port = $2
    ssl = yes
  }"
  fi
  cat >"$folder/dovecot.conf" <<CONF
base_dir = $folder/run
state_dir = $folder/state
log_path = $folder/dovecot.log
protocols = pop3
listen = 127.0.0.1
$ssl_config
disable_plaintext_auth = no
auth_failure_delay = 0
auth_mechanisms = plain
default_internal_user = $user
default_internal_group = $group
default_login_user = $user
first_valid_uid = 1
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {
  driver = passwd-file
  args = $folder/passwd
}
userdb {
  driver = passwd-file
  args = $folder/passwd
}
service anvil {
  chroot =
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    address = 127.0.0.1
    port = $1
  }
$tls_listener
}
service imap-login {
  inet_listener imap {
    port = 0
  }
}
CONF
}

mkdir -p "$folder/run" "$folder/state"
[ "$(id -u)" -eq 0 ] && chown -R "$user:$group" "$folder"

for attempt in 1 2 3 4 5; do
  port=$(port_free)
  tls_port=$(port_free)
  [ "$tls_port" = "$port" ] && continue
  write_config "$port" "$tls_port"
  [ "$(id -u)" -eq 0 ] && chown "$user:$group" "$folder/dovecot.conf"
  "${run[@]}" "$dovecot" -F -c "$folder/dovecot.conf" </dev/null >>"$folder/stdout.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$folder" >"$state/folder"
      echo "$pid" >"$state/pid"
      echo "127.0.0.1:$port" >"$state/server"
      if [ "$tls" = yes ]; then
        echo "127.0.0.1:$tls_port" >"$state/server-tls"
        cp "$folder/ca.pem" "$state/ca.pem"
      fi
      exit 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "dovecot did not answer on port $port (attempt $attempt)" >&2
done
cat "$folder/dovecot.log" "$folder/stdout.log" >&2 2>/dev/null || true
exit 1
