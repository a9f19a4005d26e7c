// A behaviour report server for zavo-sim's tests: the JDK's HTTP server with Caucho's
// HessianInput and HessianOutput, on 127.0.0.1 and a free port.
//   BehaviorServer RECORD_FILE
// prints "port N" once it listens, and runs until its standard input closes. Every POST is read
// as a reportBehavior call into zavo.cl.ReqBehavior and recorded in RECORD_FILE, field by field,
// before it is answered. The request's path chooses the answer:
//   /ok (or any other)  a ResBehavior with the request's id, status 0
//   /refuse             a ResBehavior with status 3
//   /fault              a Hessian fault
//   /http500            HTTP 500
//   /close              the connection is closed without an answer
//   /slow               status 0 after 8 s
// A GET of /answers/A,B,... queues answers by those names for the next calls, whatever their path.
import com.caucho.hessian.io.HessianInput;
import com.caucho.hessian.io.HessianOutput;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.concurrent.Executors;
import zavo.cl.EventReq;
import zavo.cl.Header;
import zavo.cl.MeasureReq;
import zavo.cl.ReqBehavior;
import zavo.cl.ResBehavior;

public class BehaviorServer {
  static String recordFile;
  static int calls = 0;
  static final ArrayDeque<String> queued = new ArrayDeque<>();

  static String bytes(byte[] b) {
    if (b == null) return "null";
    StringBuilder s = new StringBuilder();
    for (int i = 0; i < b.length; i++) {
      if (i > 0) s.append('-');
      s.append(String.format("%02X", b[i] & 0xFF));
    }
    return s.toString();
  }

  static String text(String s) {
    if (s == null) return "null";
    return "\"" + s.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n") + "\"";
  }

  // One line per item: "measure I name=value ...", "event I name=value ...", in wire order.
  static synchronized void record(String path, String method, ReqBehavior r) throws Exception {
    StringBuilder s = new StringBuilder();
    int calls = ++BehaviorServer.calls;
    int measures = r.measureList == null ? 0 : r.measureList.length;
    int events = r.eventList == null ? 0 : r.eventList.length;
    s.append("call ").append(calls).append(" path=").append(path).append(" method=")
        .append(method).append(" reqID=").append(r.reqID).append(" measures=").append(measures)
        .append(" events=").append(events).append('\n');
    for (int i = 0; i < measures; i++) {
      MeasureReq m = r.measureList[i];
      s.append("measure ").append(i).append(" recType=").append(m.recType)
          .append(" cnu=").append(m.cnu).append(" cnr=").append(m.cnr)
          .append(" bssid=").append(bytes(m.bssid)).append(" crTmSrvr=").append(m.crTmSrvr)
          .append(" crTmLcl=").append(m.crTmLcl).append(" duration=").append(m.duration)
          .append(" sessType=").append(m.sessType).append(" wifiRx=").append(m.wifiRx)
          .append(" wifiTx=").append(m.wifiTx).append(" cellRx=").append(m.cellRx)
          .append(" cellTx=").append(m.cellTx).append(" totalConnTm=").append(m.totalConnTm)
          .append(" apConnTm=").append(m.apConnTm).append(" bw=").append(m.bw)
          .append(" connDev=").append(m.connDev).append(" connDevBitmask=")
          .append(m.connDevBitmask).append('\n');
    }
    for (int i = 0; i < events; i++) {
      EventReq e = r.eventList[i];
      s.append("event ").append(i).append(" recType=").append(e.recType)
          .append(" cnu=").append(e.cnu).append(" evTmSrvr=").append(e.evTmSrvr)
          .append(" evTmLcl=").append(e.evTmLcl).append(" duration=").append(e.duration)
          .append(" clVer=").append(e.clVer).append(" cnr=").append(e.cnr)
          .append(" ssid=").append(text(e.ssid)).append(" failReason=").append(e.failReason)
          .append('\n');
    }
    s.append("end ").append(calls).append('\n');
    try (Writer w = new OutputStreamWriter(new FileOutputStream(recordFile, true),
                                           StandardCharsets.UTF_8)) {
      w.write(s.toString());
    }
  }

  static void answer(HttpExchange exchange, int status, byte[] body) throws Exception {
    exchange.getResponseHeaders().set("Content-Type", "application/x-hessian");
    exchange.sendResponseHeaders(status, body.length == 0 ? -1 : body.length);
    try (OutputStream os = exchange.getResponseBody()) {
      os.write(body);
    }
  }

  static byte[] reply(int id, int status, String desc) throws Exception {
    ResBehavior res = new ResBehavior();
    res.resID = id;
    res.header = new Header();
    res.status = status;
    res.desc = desc;
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    HessianOutput out = new HessianOutput(bytes);
    out.startReply();
    out.writeObject(res);
    out.completeReply();
    out.flush();
    return bytes.toByteArray();
  }

  static synchronized String nextAnswer(String path) {
    return queued.isEmpty() ? path : "/" + queued.poll();
  }

  static void handle(HttpExchange exchange) throws Exception {
    String path = exchange.getRequestURI().getPath();
    if (exchange.getRequestMethod().equals("GET") && path.startsWith("/answers/")) {
      synchronized (BehaviorServer.class) {
        queued.addAll(Arrays.asList(path.substring("/answers/".length()).split(",")));
      }
      answer(exchange, 200, "queued".getBytes(StandardCharsets.US_ASCII));
      return;
    }
    byte[] body = exchange.getRequestBody().readAllBytes();
    HessianInput in = new HessianInput(new ByteArrayInputStream(body));
    in.startCall();
    String method = in.getMethod();
    ReqBehavior r = (ReqBehavior) in.readObject(ReqBehavior.class);
    in.completeCall();
    record(path, method, r);
    path = nextAnswer(path);
    int count = (r.measureList == null ? 0 : r.measureList.length)
        + (r.eventList == null ? 0 : r.eventList.length);
    switch (path) {
      case "/refuse":
        answer(exchange, 200, reply(r.reqID, 3, "try again later"));
        break;
      case "/fault": {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        HessianOutput out = new HessianOutput(bytes);
        // A whole fault reply: "r" 1 0 "f" code message "z".
        out.writeFault("ServiceException", "the report store is full", null);
        out.flush();
        answer(exchange, 200, bytes.toByteArray());
        break;
      }
      case "/http500":
        answer(exchange, 500, "no".getBytes(StandardCharsets.US_ASCII));
        break;
      case "/close":
        exchange.close();  // no headers sent: the connection goes down unanswered
        break;
      case "/slow":
        Thread.sleep(8000);
        answer(exchange, 200, reply(r.reqID, 0, "late"));
        break;
      default:
        answer(exchange, 200, reply(r.reqID, 0, "recorded " + count + " items"));
        break;
    }
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 1) {
      System.out.println("usage: BehaviorServer RECORD_FILE");
      System.exit(2);
    }
    recordFile = args[0];
    HttpServer server =
        HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
    server.createContext("/", exchange -> {
      try {
        handle(exchange);
      } catch (Exception e) {
        System.err.println("BehaviorServer: " + e);
        byte[] text = e.toString().getBytes(StandardCharsets.UTF_8);
        try {
          answer(exchange, 400, text);
        } catch (Exception ignored) {
          exchange.close();
        }
      }
    });
    // A slow answer must not hold up the next call.
    server.setExecutor(Executors.newCachedThreadPool());
    server.start();
    System.out.println("port " + server.getAddress().getPort());
    System.out.flush();
    // Ends with its test: the test holds standard input open while it needs the server.
    while (System.in.read() >= 0) {
    }
    server.stop(0);
    System.exit(0);
  }
}
