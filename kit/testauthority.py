"""A certificate authority of a benchmark's own, for HTTPS sites on loopback addresses. A browser is
told to trust it by its key (the engine's --ignore-certificate-errors-spki-list, which needs a data
folder named by --user-data-dir): the sites' certificates then verify as any site's would, with
nothing written into the machine's trust store."""

import base64
import hashlib
import os
import ssl
import subprocess


def _openssl(*args, data=None):
    return subprocess.run(["openssl", *args], input=data, check=True, capture_output=True).stdout


class TestAuthority:
    def __init__(self, folder):
        self.folder = folder
        self.key, self.cert = os.path.join(folder, "ca-key.pem"), os.path.join(folder, "ca.pem")
        _openssl(
            "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", self.key, "-out", self.cert, "-days", "2", "-subj", "/CN=zolanik benchmark authority",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign",
        )  # fmt: skip
        public = _openssl("x509", "-in", self.cert, "-pubkey", "-noout")
        der = _openssl("pkey", "-pubin", "-outform", "der", data=public)
        # What the engine is told to trust: the base64 SHA-256 of the authority's public key.
        self.spki = base64.b64encode(hashlib.sha256(der).digest()).decode()

    def engine_flags(self, data_folder):
        return f"--user-data-dir={data_folder} --ignore-certificate-errors-spki-list={self.spki}"

    def server_context(self, address):
        """A TLS server context for a site at the IP address, its certificate issued by the authority
        and sent with the authority's, as a site sends its chain."""
        stem = os.path.join(self.folder, address)
        key, request, cert = stem + "-key.pem", stem + ".csr", stem + ".pem"
        _openssl(
            "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", key, "-out", request, "-subj", f"/CN={address}",
        )  # fmt: skip
        extensions = stem + ".ext"
        with open(extensions, "w") as f:
            f.write(f"subjectAltName=IP:{address}\nextendedKeyUsage=serverAuth\n")
        _openssl(
            "x509", "-req", "-in", request, "-CA", self.cert, "-CAkey", self.key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", extensions,
        )  # fmt: skip
        with open(cert, "a") as chain, open(self.cert) as authority:
            chain.write(authority.read())
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        return context
