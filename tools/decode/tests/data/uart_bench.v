`timescale 1ns/1fs
module tb;
  reg tx;
  reg [7:0] data;
  integer i;
  task send(input [7:0] b);
    begin
      data = b;
      tx = 0; #104166.667;
      for (i = 0; i < 8; i = i + 1) begin tx = b[i]; #104166.667; end
      tx = 1; #104166.667;
    end
  endtask
  initial begin
    $dumpfile("uart_fs.vcd"); $dumpvars(0, tb);
    #50000; tx = 1; #200000;
    send("H"); send("i"); send("!");
    #200000; $finish;
  end
endmodule
