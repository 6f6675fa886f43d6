`timescale 1ns/1ps
module tb;
  logic tx;
  real volts;
  event sent;
  parameter int BAUD = 9600;
  logic [7:0] data;
  task automatic send(input logic [7:0] b);
    data = b;
    tx = 0; volts = 0.0; #104166.667;
    for (int i = 0; i < 8; i++) begin tx = b[i]; volts = b[i] ? 3.3 : 0.0; #104166.667; end
    tx = 1; volts = 3.3; #104166.667;
    -> sent;
  endtask
  initial begin
    $dumpfile("verilator_analog_1ps.vcd"); $dumpvars(0, tb);
    tx = 1; volts = 1.25;
    #250000;
    send("H"); send("i"); send("!");
    #200000; $finish;
  end
endmodule
