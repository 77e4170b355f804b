#!/usr/bin/env bash
# Makes the test-only certificate authority and the certificate of the tests' local TLS server
# (127.0.0.1 and localhost, valid for a hundred years). Not used by the build: the files are kept, the
# authority's key is thrown away so that nothing else is ever signed with it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -keyout "$work/ca.key" \
  -subj "/CN=Quillbrook test authority" -days 36500 -sha256 \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out ca.pem
openssl req -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -keyout server.key \
  -subj "/CN=localhost" -out "$work/server.csr"
cat > "$work/server.ext" <<'END'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
END
openssl x509 -req -in "$work/server.csr" -CA ca.pem -CAkey "$work/ca.key" -CAcreateserial \
  -CAserial "$work/ca.srl" -days 36500 -sha256 -extfile "$work/server.ext" -out server.pem
