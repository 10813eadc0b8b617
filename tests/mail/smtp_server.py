#!/usr/bin/python3
# A local SMTP server for the mail tests: STARTTLS, implicit TLS or none at all, AUTH required, each mail parsed and
# written as JSON (envelope, headers, text, attachments saved as files) into the output folder. The implicit TLS
# server offers SMTPUTF8, the STARTTLS one does not, so the tests that run on both see either kind.
import json, os, socket, ssl, sys, time, email
import email.utils
from email import policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

mode, cert, key, outdir, user, password = sys.argv[1:7]

def log(line):
    with open(os.path.join(outdir, "befehle.txt"), "a", encoding="utf-8") as f:
        f.write(line + "\n")

class Handler:
    def __init__(self):
        self.n = 0
    # the commands beside the mail itself, as the server read them
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        log("MAIL " + address)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        log("RCPT " + address)
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"
    async def handle_NOOP(self, server, session, envelope, arg):
        log("NOOP " + str(arg))
        return "250 OK"
    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        msg = email.message_from_bytes(envelope.content, policy=policy.default)
        out = {"from": envelope.mail_from, "rcpt": envelope.rcpt_tos, "subject": str(msg["subject"]),
               "header_from": str(msg["from"]), "to": str(msg["to"]), "cc": str(msg["cc"] or ""),
               "reply_to": str(msg["reply-to"] or ""), "content_type": msg.get_content_type(), "text": "",
               "attachments": [],
               # every line of the message as sent, headers and bodies alike, that is not plain ASCII
               "not_ascii": [l.decode("utf-8", "replace") for l in envelope.content.split(b"\n") if any(b > 127 for b in l)]}
        body = msg.get_body(preferencelist=("plain",))
        if body is not None:
            out["text"] = body.get_content()
        for i, part in enumerate(msg.iter_attachments()):
            path = os.path.join(outdir, "anhang-%d-%d" % (self.n, i))
            with open(path, "wb") as f:
                f.write(part.get_payload(decode=True))
            out["attachments"].append({"name": part.get_filename(), "type_name": email.utils.collapse_rfc2231_value(part.get_param("name")),
                                       "file": path})
        with open(os.path.join(outdir, "mail-%d.json" % self.n), "w", encoding="utf-8") as f:
            json.dump(out, f, ensure_ascii=False)
        return "250 OK"

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == user and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False)

if mode == "silent":
    # takes the connection and never greets: the client must give up or be stopped
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(5)
    print("READY %d" % s.getsockname()[1], flush=True)
    sys.stdin.read()
    sys.exit(0)

ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, key)
s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
common = dict(hostname="127.0.0.1", port=port, authenticator=authenticator, auth_required=True)
# on an implicit TLS socket the transport is encrypted already: offer AUTH at once
if mode == "implicit":
    c = Controller(Handler(), ssl_context=ctx, auth_require_tls=False, enable_SMTPUTF8=True, **common)
elif mode == "plain":
    # a server without STARTTLS: the client must not send to it in clear
    c = Controller(Handler(), auth_require_tls=False, **common)
else:
    c = Controller(Handler(), tls_context=ctx, require_starttls=True, **common)
c.start()
print("READY %d" % port, flush=True)
try:
    sys.stdin.read()
finally:
    c.stop()
